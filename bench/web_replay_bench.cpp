#include <sstream>
#include <vector>

#include <benchmark/benchmark.h>

#include "net/message_send.h"
#include "quellith_client/recording.h"
#include "quellith_web/replay_player.h"
#include "quellith_web/state_json.h"

// The web viewer's replay of a full match: 20 minutes at 30 world states a second with
// 12 skaters and a puck (about 36,000 world states, 35 MB). Loading keeps a snapshot every
// 5 s; a seek anywhere then applies at most 5 s of records. Also one live frame as JSON,
// built once per world state whatever the number of browsers.
// Run: build/release/quellith_bench --benchmark_filter=web_

namespace {

constexpr int32_t MATCH_MS = 20 * 60 * 1000;

std::vector<recorded_entry> full_match()
{
    std::ostringstream out;
    recording_writer writer(out, 0);
    auto put = [&](int32_t ms, const auto& message) { writer.server_message(ms, message); };
    for (int32_t id : {1, 2}) {
        team_listing team;
        team.id = id;
        put(0, team);
    }
    put(0, active_object_listing{.id = 1, .type = ACTIVE_OBJECT_TYPE_PUCK});
    for (int32_t c = 1; c <= 12; ++c) put(0, client_listing{c, "skater", 1 + c % 2, 1 + c / 2, 100 + c});
    for (int32_t ms = 0; ms < MATCH_MS; ms += 33) {
        translation_pack_update_message world;
        world.server_time = ms;
        const float t = static_cast<float>(ms) / 1000;
        world.active_objects = {{1, {t, 1, -t, 0, 0, 0}}};
        for (int32_t c = 1; c <= 12; ++c) {
            const network_pose pose{t * c, 10, t - c, 0, t, 0};
            world.players.push_back({100 + c, pose, pose, pose});
        }
        put(ms, world);
        if (ms % 1000 < 33) put(ms, game_update_message{{}, 1200 - ms / 1000, {}, {}});
    }
    return parse_recording(out.str()).entries;
}

const std::vector<recorded_entry>& match()
{
    static const std::vector<recorded_entry> entries = full_match();
    return entries;
}

void BM_web_replay_load(benchmark::State& state)
{
    for (auto _ : state) {
        replay_player player(match());
        benchmark::DoNotOptimize(player.snapshot_count());
    }
}
BENCHMARK(BM_web_replay_load)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_web_replay_seek(benchmark::State& state)
{
    replay_player player(match());
    // Back and forth across the whole match, never landing on a snapshot's instant.
    double target = 0;
    for (auto _ : state) {
        target = target > MATCH_MS / 2 ? target - MATCH_MS / 2 + 4321 : target + MATCH_MS / 2 + 1234;
        player.seek(target);
        benchmark::DoNotOptimize(player.state().server_time);
    }
}
BENCHMARK(BM_web_replay_seek)->Unit(benchmark::kMicrosecond);

void BM_web_live_frame_json(benchmark::State& state)
{
    replay_player player(match());
    player.seek(MATCH_MS / 2);
    for (auto _ : state) benchmark::DoNotOptimize(dump_json(live_json(player.state(), "connected")));
}
BENCHMARK(BM_web_live_frame_json)->Unit(benchmark::kMicrosecond);

} // namespace
