/*
 * Tests replay_player on a minute of play built by hand and on a recording made against a real
 * loopback server. Seeking to any time must give the same state as playing straight there from the
 * start. Play, pause, speed and the end of the recording behave as checked. A recording written by
 * live_follower while it follows a match must replay to exactly the state the follower held. The
 * last test lets the server fall silent past SILENCE_MS and expects the follower to give up and
 * later reconnect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/team.h"
#include "net/message_send.h"
#include "quellith_client/client_session.h"
#include "quellith_client/recording.h"
#include "quellith_web/live_follower.h"
#include "quellith_web/replay_player.h"
#include "support/mod_fixture.h"
#include "support/test_client.h"

namespace {

// A minute of a match, by hand: world states at 30 a second with the puck sliding, the
// clock each second, a goal at 30 s and a chat line every ten seconds.
std::vector<recorded_entry> minute_of_play()
{
    std::ostringstream out;
    // The messages are written as real recording bytes and parsed back, so the entries are what a
    // file on disk would give.
    recording_writer writer(out, 0);
    auto put = [&](int32_t ms, const auto& message) { writer.server_message(ms, message); };
    team_listing home;
    home.id = 1;
    home.name = L"Home";
    put(0, home);
    put(0, active_object_listing{.id = 5, .type = ACTIVE_OBJECT_TYPE_PUCK});
    // With a 33 ms step the last world state falls at 33 × 1818 = 59994 ms, the duration the seek
    // test expects.
    for (int32_t ms = 0; ms <= 60000; ms += 33) {
        translation_pack_update_message world;
        world.server_time = ms;
        world.active_objects = {{5, {static_cast<float>(ms) / 100, 1, 0, 0, 0, 0}}};
        put(ms, world);
        // Exactly one 33 ms step falls in each 33 ms window at the start of every second, so the
        // clock counts down once per second from 60. The step at 3003 ms, for example, sets it to
        // 57.
        if (ms % 1000 < 33) put(ms, game_update_message{{}, 60 - ms / 1000, {}, {}});
        if (ms % 10000 < 33) put(ms, chat_to_client_message{0, 0, L"line " + std::to_wstring(ms / 10000)});
        // The only step in the window [30000, 30033) is 30030, so the goal is recorded once, at
        // 30030 ms.
        if (ms >= 30000 && ms < 30033) put(ms, score_update_message{1, 1});
    }
    recording_contents read = parse_recording(out.str());
    EXPECT_EQ(read.error, "");
    return read.entries;
}

// The state straight from the start up to `ms`, without snapshots.
match_state straight(const std::vector<recorded_entry>& entries, double ms)
{
    // The reference player never seeks. At speed 1, advancing by ms moves it ms milliseconds
    // through every record in order.
    replay_player fresh(entries);
    fresh.set_speed(1);
    fresh.advance(static_cast<int32_t>(ms));
    return fresh.state();
}

} // namespace

TEST(web_replay, SeekingAnywhereGivesTheStateOfPlayingThere)
{
    const std::vector<recorded_entry> entries = minute_of_play();
    replay_player player(entries);
    EXPECT_EQ(player.duration_ms(), 59994u);
    EXPECT_EQ(player.snapshot_count(), 13u);
    // Each target probes a boundary: a snapshot's own instant, just past it, a record's
    // instant, backwards across the goal, the very end and past it.
    for (double target : {45000.0, 45001.0, 29997.0, 30030.0, 10000.0, 0.0, 59994.0, 70000.0}) {
        SCOPED_TRACE(target);
        player.seek(target);
        // Targets past the end are compared against the state at 59994, where seeking stops.
        EXPECT_EQ(player.state(), straight(entries, std::min(target, 59994.0)));
    }
    player.seek(31000);
    EXPECT_EQ(player.state().find_team(1)->score, 1);
    // 29000 lies before the goal at 30030, so the earlier state must come back without the point.
    player.seek(29000);
    EXPECT_EQ(player.state().find_team(1)->score, 0) << "seeking back undoes the goal";
}

TEST(web_replay, PlayPauseSpeedAndTheEnd)
{
    replay_player player(minute_of_play());
    EXPECT_TRUE(player.is_playing());
    player.set_speed(4);
    // At speed 4, 1000 ms of real time moves the recording 4000 ms. The last clock update applied
    // is the one at 3003 ms, which reads 57; the next one is at 4026 ms.
    player.advance(1000);
    EXPECT_EQ(player.position_ms(), 4000);
    EXPECT_EQ(player.state().game_clock, 57);
    player.pause();
    // While paused, advance reports false and the position stays where it was.
    EXPECT_FALSE(player.advance(1000));
    EXPECT_EQ(player.position_ms(), 4000);
    player.play();
    // The overshoot stops at the last record and turns playing off.
    player.advance(100000);
    EXPECT_EQ(player.position_ms(), 59994);
    EXPECT_FALSE(player.is_playing()) << "the end pauses";
    player.play();
    EXPECT_EQ(player.position_ms(), 0) << "play at the end starts over";
}

// A match on a real server host over loopback, followed by the viewer while it records:
// the recording played back reaches exactly the state the live viewer had.
TEST(web_replay, ReplayOfALiveRecordingReachesTheLiveState)
{
    // The working directory is created before the server so that the mod files are written into
    // it. It is destroyed last, after the server.
    scoped_work_dir dir;
    loopback_server server;
    engine_instance& engine = server.engine();
    captured_console console;
    install_fixture_mod(dir, "e2e_goal");
    engine.mod_name = "e2e_goal";
    engine.load_mod();

    client_options home_options;
    home_options.port = server.port();
    home_options.stand = true;
    home_options.name = "home";
    home_options.team_id = engine.teams[0]->id;
    home_options.position_id = 1;
    std::ostringstream quiet;
    client_session home(home_options, 0, quiet);
    ASSERT_TRUE(home.open());

    web_options viewer_options;
    viewer_options.port = server.port();
    live_follower viewer(viewer_options);
    std::ostringstream recorded;
    // The writer starts at the server's clock so that recorded times match the times the follower
    // is stepped with.
    recording_writer writer(recorded, server.clock.get());
    // Recording is attached before open so that the joining messages are recorded too. Without
    // them, replaying could not rebuild the whole state.
    viewer.record_to(&writer);
    ASSERT_TRUE(viewer.open(server.clock.get()));

    // One iteration runs the engine loop once, moves the hand-driven clock 8 ms, then steps both
    // clients with the new time. The last answer of done is returned.
    auto run_until = [&](auto done, int iterations) {
        for (int i = 0; i < iterations && !done(); ++i) {
            engine.loop_iteration();
            server.clock.advance(8);
            home.step(server.clock.get());
            viewer.step(server.clock.get());
        }
        return done();
    };
    ASSERT_TRUE(run_until([&] { return home.playing() && !viewer.state().players.empty(); }, 1000));
    EXPECT_EQ(viewer.link(), "connected");
    // A predicate that never holds makes this run all 30 iterations, 240 ms of clock time.
    run_until([] { return false; }, 30);
    ASSERT_TRUE(home.send_chat("/admin 80417"));
    ASSERT_TRUE(home.send_chat("/set period 1"));
    ASSERT_TRUE(run_until([&] { return viewer.state().last_scorer != 0; }, 500)) << console.take();
    // Another 480 ms of clock time passes after the goal before both ends close.
    run_until([] { return false; }, 60);
    viewer.close();
    home.close();

    const match_state& live = viewer.state();
    EXPECT_EQ(live.find_team(engine.teams[0]->id)->score, 1);
    EXPECT_EQ(live.game_state, GAME_STATE_TEAM_POINT);
    const auto own = live.find_client(live.own_client_id);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name, "Web Viewer");
    EXPECT_EQ(own->player_id, 0) << "the viewer never enters gameplay";

    recording_contents read = parse_recording(recorded.str());
    ASSERT_EQ(read.error, "");
    replay_player player(std::move(read.entries));
    // Seeking to the duration plays every record, so the replayed state has to equal the live one
    // field for field.
    player.seek(player.duration_ms());
    EXPECT_EQ(player.state(), live);
}

// A server that stops answering without a goodbye (here: a host that is no longer
// serviced) is given up after the silence limit, and the viewer comes back when it answers.
TEST(web_live, ASilentServerIsLeftAndRejoined)
{
    scoped_work_dir dir;
    loopback_server server;
    engine_instance& engine = server.engine();
    captured_console console;
    install_fixture_mod(dir, "e2e_goal");
    engine.mod_name = "e2e_goal";
    engine.load_mod();

    web_options viewer_options;
    viewer_options.port = server.port();
    live_follower viewer(viewer_options);
    ASSERT_TRUE(viewer.open(server.clock.get()));
    // Same loop as above, without a playing client.
    auto serve = [&](auto done, int iterations) {
        for (int i = 0; i < iterations && !done(); ++i) {
            engine.loop_iteration();
            server.clock.advance(8);
            viewer.step(server.clock.get());
        }
        return done();
    };
    ASSERT_TRUE(serve([&] { return viewer.state().teams.size() == 2 && viewer.state().world_states > 0; }, 1000));
    EXPECT_EQ(viewer.link(), "connected");

    // Only the clock moves; the engine loop is not run, so the server sends nothing. The loop adds
    // 100 ms per pass and stops once waited exceeds SILENCE_MS, so the silence always ends up
    // longer than the limit.
    for (int32_t waited = 0; waited <= live_follower::SILENCE_MS; waited += 100) {
        server.clock.advance(100);
        viewer.step(server.clock.get());
    }
    EXPECT_EQ(viewer.link(), "disconnected");
    EXPECT_TRUE(viewer.state().teams.empty()) << "a lost game is not shown as if it went on";

    // Once the engine loop runs again, the follower rejoins by itself, which counts as one
    // reconnect.
    ASSERT_TRUE(serve([&] { return viewer.state().teams.size() == 2 && viewer.link() == "connected"; }, 2000));
    EXPECT_EQ(viewer.reconnects(), 1);
}
