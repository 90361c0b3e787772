#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "support/mod_fixture.h"
#include "support/server_process.h"
#include "support/test_game.h"

// The real server with a hostile mod, played by the real headless client: a callback that
// never returns sits where the puck rests, and the mod reads a puck it kept from the first
// faceoff. Players keep receiving the world while the server stops the callback, reports
// the stale puck and goes on.

using namespace std::chrono_literals;

namespace {

const char* const HOSTILE_ARENA = R"(
active_object@ first_puck;

void _initialize()
{
    team@ home = _engine.create_team();
    home.set_spawn(0, 0, 100, 3.14159f);
    position@ centre = _engine.create_position();
    centre.set_spawn(0, 0);
    physics_object@ ice = _physics.create_plane(0, 1, 0, 0);
    ice.set_space(_physics.space_ground);
    ice.collision_group = COLLISION_GROUP_GROUND;
    physics_object@ stick_ice = _physics.create_plane(0, 1, 0, 0);
    stick_ice.set_space(_physics.space_ground_stick);
    stick_ice.collision_group = COLLISION_GROUP_GROUND;
    game_object@ zone = _engine.create_game_cube_trigger(0, 1, 0, 40, 40, 40);
    zone.set_active_object_trigger_callback("spin");
}

void _start_play()
{
    active_object@ puck = _engine.create_active_puck(0, 3, 0, 5, 2, 0.02f);
    if (first_puck is null)
        @first_puck = puck;
    else
        print("first puck id " + first_puck.id + "\n");
}

void spin(active_object &this_active_object)
{
    while (true) {}
}
)";

std::string run_client_tool(const std::string& arguments)
{
    std::string output;
    const std::string command = std::string(QUELLITH_CLIENT_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    pclose(pipe);
    return output;
}

// The number after `key` in the text, or -1.
double number_after(const std::string& text, const std::string& key)
{
    size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stod(text.substr(at + key.size()));
}

} // namespace

TEST(mod_hostile_process, PlayersKeepTheWorldWhileTheServerStopsAHostileMod)
{
    scoped_work_dir dir;
    dir.write_mod("default", HOSTILE_ARENA); // the mod the server loads
    uint16_t port = free_udp_port();
    write_server_config(port);
    server_process server({});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n", 20s)) << server.output();
    const std::string at_server = "--port " + std::to_string(port) + " --wait 10 ";

    // The server starts a game twice on the way up, so the mod already read its first puck
    // after that puck was removed. Two players for four seconds; meanwhile an administrator
    // resets the game (another faceoff) and reloads the mod (which makes the callback
    // callable again, so the server has to stop it a second time).
    auto players = std::async(std::launch::async, [&] { return run_client_tool(at_server + "--load 2 --duration 4"); });
    ASSERT_TRUE(server.wait_for_output("has entered gameplay\n", 10s)) << server.output();
    std::string admin = run_client_tool(at_server + "--name ops --say '/admin 80417' --say /reset --say /reload_mod");
    std::string load = players.get();

    EXPECT_NE(admin.find("ops - Reload Mod"), std::string::npos) << admin;
    // A stuck callback must not hold every pass for seconds: a pass waits for it at most
    // the pass budget. The gap is the one the server's own timestamps show, so a
    // client process starved of the processor on a busy machine does not count.
    EXPECT_GT(number_after(load, "world_states="), 0) << load;
    double gap = number_after(load, "server_gap_ms=");
    EXPECT_GE(gap, 0) << load;
    EXPECT_LT(gap, 1000) << load;

    const std::string stopped =
        "The script function 'void spin(active_object &this_active_object)' ran longer than 50 ms "
        "and was stopped. It is not called again until the mod is reloaded.\n";
    // Stopped at start (the puck rests in the trigger) and again after the reload.
    for (int i = 0; i < 50 && count_of(server.output(), stopped) < 2; ++i) server.wait_for_output("\x01", 100ms);
    std::string text = server.output();
    EXPECT_EQ(count_of(text, stopped), 2u) << text.substr(text.size() > 8000 ? text.size() - 8000 : 0);
    EXPECT_GE(count_of(text, "An exception 'active_object was removed' occurred."), 2u);
    EXPECT_EQ(text.find("first puck id"), std::string::npos) << "a removed puck is never read";

    server.send_signal(SIGINT);
    std::optional<int> status = server.wait_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}
