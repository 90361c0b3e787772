// The engine loop, spinning as it used to or waiting for its next cadence, measured in
// one run on the same server: the CPU share of the loop's thread, and how late each
// processing pass starts against the schedule of one pass 8 ms after the previous one.
// Run: quellith_bench --benchmark_filter=Loop
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/team.h"
#include "objects/bot.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"
#include "support/quiet_stdout.h"

namespace {

using steady = std::chrono::steady_clock;

// A server of the default mod started in a scratch directory, listening on a port the
// system picks, with `bot_count` bots on the ice.
class measured_server {
public:
    explicit measured_server(int bot_count)
    {
        std::random_device random;
        work_dir = std::filesystem::temp_directory_path() / ("quellith-loop-" + std::to_string(random()));
        std::filesystem::create_directories(work_dir / "data/mods");
        std::filesystem::copy(std::filesystem::path(QUELLITH_SOURCE_DIR) / "data/mods/default",
                              work_dir / "data/mods/default", std::filesystem::copy_options::recursive);
        previous_dir = std::filesystem::current_path();
        std::filesystem::current_path(work_dir);

        game = new game_instance();
        game->network_type = 0;
        game->startup();
        game->port = 0;
        game->start_world();
        game->engine->initialize();
        game->engine->reset_clock();
        game->engine->start_game();
        add_bots(bot_count);
    }

    ~measured_server()
    {
        game->engine->deinitialize();
        delete game->engine;
        game->engine = nullptr;
        game->deinitialize();
        delete game;
        game = nullptr;
        std::filesystem::current_path(previous_dir);
        std::filesystem::remove_all(work_dir);
    }

    measured_server(const measured_server&) = delete;
    measured_server& operator=(const measured_server&) = delete;

    engine_instance& engine() { return *game->engine; }

private:
    void add_bots(int bot_count)
    {
        engine_instance& e = engine();
        if (e.teams.empty() || e.positions.empty()) return;
        for (int i = 0; i < bot_count; ++i) {
            team* side = e.teams[static_cast<size_t>(i) % e.teams.size()];
            position* place = e.positions[(static_cast<size_t>(i) / e.teams.size()) % e.positions.size()];
            e.create_bot("Bot " + std::to_string(i + 1), side, place);
        }
    }

    std::filesystem::path work_dir;
    std::filesystem::path previous_dir;
};

double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Turns the loop for `duration` as the engine's run() does, spinning or waiting.
void measure_loop(benchmark::State& state, bool waiting)
{
    const int bot_count = static_cast<int>(state.range(0));
    const auto duration = std::chrono::seconds(3);
    quiet_stdout quiet;
    measured_server server(bot_count);
    engine_instance& e = server.engine();

    std::vector<double> lateness_ms;
    double cpu_share = 0.0;
    double wall = 0.0;
    double longest_pass_ms = 0.0;
    for (auto _ : state) {
        lateness_ms.clear();
        const double cpu_start = thread_cpu_seconds();
        const steady::time_point start = steady::now();
        while (steady::now() - start < duration) {
            const int32_t previous_pass = e.last_process_time;
            const steady::time_point before = steady::now();
            e.loop_iteration();
            if (e.last_process_time != previous_pass) {
                // The whole iteration that ran the pass: the pass, the game actions, the network.
                const double took = std::chrono::duration<double, std::milli>(steady::now() - before).count();
                longest_pass_ms = std::max(longest_pass_ms, took);
                const auto due = process_clock::real_instant_of(previous_pass + 8);
                if (due) lateness_ms.push_back(std::chrono::duration<double, std::milli>(before - *due).count());
            }
            if (waiting) e.wait_until_due();
        }
        wall = std::chrono::duration<double>(steady::now() - start).count();
        cpu_share = 100.0 * (thread_cpu_seconds() - cpu_start) / wall;
    }
    // The first pass has no schedule to keep.
    if (!lateness_ms.empty()) lateness_ms.erase(lateness_ms.begin());
    state.counters["cpu_percent"] = cpu_share;
    state.counters["passes_per_s"] = static_cast<double>(lateness_ms.size()) / wall;
    state.counters["longest_pass_ms"] = longest_pass_ms;
    state.counters["late_p50_ms"] = std::max(0.0, percentile(lateness_ms, 0.5));
    state.counters["late_p99_ms"] = std::max(0.0, percentile(lateness_ms, 0.99));
}

void BM_LoopPolling(benchmark::State& state) { measure_loop(state, false); }
void BM_LoopWaiting(benchmark::State& state) { measure_loop(state, true); }

} // namespace

// Idle (no bots), with bots playing, and with a full rink of 32 bots (the default mod's
// twelve places filled, the rest waiting for one); each runs for three seconds of wall time.
BENCHMARK(BM_LoopPolling)->Arg(0)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopWaiting)->Arg(0)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
