/*
 * Drives the server's slash commands through real chat lines sent over loopback by an
 * administrator and a plain client. Each test checks the notice text the other client hears and
 * the engine state the command leaves behind. The say helper clears both clients, sends one line,
 * pumps the speaker and then the listener, and requires every message heard to be a sender-0
 * notice. The table test runs its rows in order on one engine, so later rows depend on what
 * earlier rows set. The other tests cover admin login, the tick-rate broadcast, plain chat relay,
 * mod loading, reload and reset.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/constants.h"
#include "engine/team.h"
#include "net/client.h"
#include "support/test_client.h"

namespace {

using bytes = std::vector<uint8_t>;

// An administrator ("boss") and a plain client ("guest") over loopback; every reply is a
// notice to everybody, so the guest hears them all.
class server_commands : public quiet_server_test {
protected:
    // Members are built in declaration order, so the working directory is in place before the
    // loopback server is constructed; the mod files below are written relative to it.
    scoped_work_dir work_dir;
    loopback_server server;
    // Initialised from server, so it must stay declared after it.
    engine_instance& engine = server.engine();
    std::unique_ptr<test_client> boss;
    std::unique_ptr<test_client> guest;

    void SetUp() override
    {
        quiet_server_test::SetUp();
        // Both clients join as ordinary clients; the boss then gets its rights by setting the flag
        // on its engine record directly, not through /admin.
        boss = joined("boss");
        guest = joined("guest");
        engine.get_client_by_id(boss->id())->admin = true;
    }

    std::unique_ptr<test_client> joined(const std::string& name) { return joined_client(server, name, false); }

    // Sends a chat line and returns the notices the other client heard.
    std::vector<std::wstring> say(test_client& speaker, const std::wstring& line)
    {
        // With exactly two clients, the listener is whichever one did not speak.
        test_client& listener = &speaker == guest.get() ? *boss : *guest;
        speaker.clear();
        listener.clear();
        speaker.send(chat_to_server_message{line});
        // The speaker is pumped first so its line reaches the server before the listener collects
        // what the server sent back.
        speaker.pump(40);
        listener.pump(20);
        std::vector<std::wstring> notices;
        for (const chat_to_client_message& message : listener.all<chat_to_client_message>()) {
            // Any message that is relayed chat rather than a server notice fails the test here.
            EXPECT_EQ(message.sender_id, 0);
            EXPECT_EQ(message.kind, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE);
            notices.push_back(message.text);
        }
        return notices;
    }
};

using notices = std::vector<std::wstring>;

} // namespace

TEST_F(server_commands, RepliesAndEffects)
{
    // A null check means the row only compares replies, plus the per-row invariants checked in the
    // loop.
    struct command_case {
        bool by_admin;
        std::wstring line;
        notices replies;
        std::function<void(engine_instance&)> check;
    };
    // Builds a check that the match state and pause time equal the given pair.
    auto state = [](int32_t game_state, int32_t pause) {
        return [=](engine_instance& e) {
            EXPECT_EQ(e.game_state, game_state);
            EXPECT_EQ(e.game_pause_time, pause);
        };
    };
    // Rows share one engine and run in order. For example, "/set clock 90s" leaves 90 on the
    // clock, and the refused clock rows after it expect 90 unchanged. The tick rate of 255 left by
    // the -1 row is what the "tick_rate -" row expects to survive. Each collisions command appears
    // twice because it toggles, first ON and then OFF. An empty replies list means the server
    // sends no notice at all, as with a bare "/admin", "/", "/set clock" or "/kick".
    const std::vector<command_case> cases = {
        // Rights: anything but admin needs them, whatever follows the command word.
        {false, L"/pause", {L"guest - Access Denied [pause]"}, state(0, 0)},
        {false, L"/set", {L"guest - Access Denied [set]"}, nullptr},
        {false, L"/load_mod ../../etc", {L"guest - Access Denied [load_mod]"}, nullptr},
        {false, L"/kick 1", {L"guest - Access Denied [kick]"}, nullptr},
        {false, L"/admin", {}, nullptr},
        {false, L"/admin wrong", {L"guest - Invalid Password"}, nullptr},
        // The command word is compared exactly.
        {true, L"/Pause", {L"boss - Unknown Command [Pause]"}, state(0, 0)},
        {true, L"/dance now", {L"boss - Unknown Command [dance]"}, nullptr},
        {true, L"/", {}, nullptr},
        {true, L"/   ", {}, nullptr},
        // The match.
        {true, L"/faceoff", {L"boss - Initiated Faceoff"}, state(GAME_STATE_FACEOFF, 5)},
        {true, L"/pause extra words", {L"boss - Paused Game"}, state(GAME_STATE_COMPLETE_PAUSE, 5)},
        {true, L"/resume", {L"boss - Resumed Game"}, state(GAME_STATE_NONE, 0)},
        // set: white space of any kind separates words.
        {true,
         L"/set\ttick_rate   300",
         {L"boss - Set Tick Rate to 44"},
         [](engine_instance& e) { EXPECT_EQ(e.tick_rate, 44); }},
        {true,
         L"/set tick_rate -1",
         {L"boss - Set Tick Rate to 255"},
         [](engine_instance& e) { EXPECT_EQ(e.tick_rate, 255); }},
        {true, L"/set clock 90s", {L"boss - Set Clock"}, [](engine_instance& e) { EXPECT_EQ(e.game_clock, 90); }},
        {true, L"/set period +3", {L"boss - Set Period"}, [](engine_instance& e) { EXPECT_EQ(e.game_round, 3); }},
        {true, L"/set speed 5", {L"boss - Unknown Variable for Set [set speed]"}, nullptr},
        {true, L"/set clock", {}, [](engine_instance& e) { EXPECT_EQ(e.game_clock, 90); }},
        // A value that is no int32 is refused with a reply and changes nothing.
        {true,
         L"/set clock soon",
         {L"boss - Invalid Value for Set [clock soon]"},
         [](engine_instance& e) { EXPECT_EQ(e.game_clock, 90); }},
        {true,
         L"/set clock 2147483648",
         {L"boss - Invalid Value for Set [clock 2147483648]"},
         [](engine_instance& e) { EXPECT_EQ(e.game_clock, 90); }},
        {true,
         L"/set clock -2147483648",
         {L"boss - Set Clock"},
         [](engine_instance& e) { EXPECT_EQ(e.game_clock, -2147483647 - 1); }},
        {true,
         L"/set tick_rate -",
         {L"boss - Invalid Value for Set [tick_rate -]"},
         [](engine_instance& e) { EXPECT_EQ(e.tick_rate, 255); }},
        // 0 is stored as given; the broadcast then goes out once a second (the rows below keep it running).
        {true,
         L"/set tick_rate 256",
         {L"boss - Set Tick Rate to 0"},
         [](engine_instance& e) { EXPECT_EQ(e.tick_rate, 0); }},
        // collisions toggle.
        {true,
         L"/collisions tool_player",
         {L"boss - Set Tool / Player Collisions ON"},
         [](engine_instance& e) { EXPECT_TRUE(e.tool_player_collisions); }},
        {true,
         L"/collisions tool_player",
         {L"boss - Set Tool / Player Collisions OFF"},
         [](engine_instance& e) { EXPECT_FALSE(e.tool_player_collisions); }},
        {true,
         L"/collisions active_object_player",
         {L"boss - Set Active Object / Player Collisions ON"},
         [](engine_instance& e) { EXPECT_TRUE(e.active_object_player_collisions); }},
        {true,
         L"/collisions active_object_player",
         {L"boss - Set Active Object / Player Collisions OFF"},
         [](engine_instance& e) { EXPECT_FALSE(e.active_object_player_collisions); }},
        {true, L"/collisions puck", {L"boss - Unknown Collision Type (puck)"}, nullptr},
        {true, L"/collisions", {}, nullptr},
        // load_mod refusals; the running mod stays.
        {true, L"/load_mod", {L"boss - Load Mod Error: Enter mod name"}, nullptr},
        {true, L"/load_mod missing", {L"boss - Load Mod Error: \"missing\" doesn't exist."}, nullptr},
        {true, L"/load_mod ../outside", {L"boss - Load Mod Error: \"../outside\" doesn't exist."}, nullptr},
        {true, L"/load_mod ..", {L"boss - Load Mod Error: \"..\" doesn't exist."}, nullptr},
        {true, L"/load_mod real/../real", {L"boss - Load Mod Error: \"real/../real\" doesn't exist."}, nullptr},
        {true, L"/load_mod real\\..\\real", {L"boss - Load Mod Error: \"real\\..\\real\" doesn't exist."}, nullptr},
        // Kick and ban name a connected client.
        {true, L"/kick 99", {L"boss - Unknown Client [99]"}, nullptr},
        {true, L"/ban someone", {L"boss - Unknown Client [someone]"}, nullptr},
        {true, L"/kick", {}, nullptr},
    };
    // A mod outside data/mods/ and one inside: names that would reach either by a path are refused.
    std::filesystem::create_directories("data/outside");
    // This file sits outside the mods folder; the "../outside" row proves it cannot be reached
    // through a mod name.
    std::ofstream("data/outside/mod.as") << "void _initialize() {}\n";
    // Because "real" exists, the "real/../real" and backslash rows show the refusal depends on the
    // form of the name and not only on whether the target exists.
    work_dir.write_mod("real", "void _initialize() {}\n");

    for (const command_case& c : cases) {
        // Every line in the table is ASCII, so copying each wide character into a char keeps the
        // trace readable.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(say(c.by_admin ? *boss : *guest, c.line), c.replies);
        // After every row, the mod must still be "default" and both clients connected, so no kick,
        // ban or load_mod row may take effect.
        if (c.check) c.check(engine);
        EXPECT_EQ(engine.mod_name, "default");
        EXPECT_EQ(engine.clients.size(), 2u);
    }
}

TEST_F(server_commands, CorrectPasswordMakesAnAdministrator)
{
    // The record is taken before login; the same object must come out with the flag set.
    client* record = engine.get_client_by_id(guest->id());
    // The reply to a correct password names the client without the " - " used by the other
    // replies.
    EXPECT_EQ(say(*guest, L"/admin " + std::wstring(L"80417")), notices{L"guest Admin"});
    EXPECT_TRUE(record->admin);
    // Once admin, the guest can run a command that was refused with Access Denied in the table
    // test.
    EXPECT_EQ(say(*guest, L"/pause"), notices{L"guest - Paused Game"});
    EXPECT_EQ(engine.game_state, GAME_STATE_COMPLETE_PAUSE);
}

TEST_F(server_commands, TickRateChangeIsBroadcast)
{
    // The tick rate is kept as one byte, so 300 wraps to 300 − 256 = 44. The table shows the same
    // wrap, with -1 giving 255 and 256 giving 0.
    say(*boss, L"/set tick_rate 300");
    // Exactly one tick-rate message reaches the other client, and it carries the wrapped value.
    EXPECT_EQ(guest->all<server_tick_rate_message>(), std::vector<server_tick_rate_message>{{44}});
}

TEST_F(server_commands, ChatIsRelayedUnchangedWithItsSender)
{
    // Leading spaces and an empty line both pass through untouched, so chat is not trimmed and an
    // empty line is still relayed.
    for (const std::wstring& line : {std::wstring(L"  two spaces first"), std::wstring()}) {
        guest->clear();
        boss->send(chat_to_server_message{line});
        boss->pump(40);
        guest->pump(20);
        std::vector<chat_to_client_message> heard = guest->all<chat_to_client_message>();
        ASSERT_EQ(heard.size(), 1u);
        // The whole message is compared: the sender's id, the NORMAL kind rather than NOTICE, and
        // the exact text.
        EXPECT_EQ(heard[0], (chat_to_client_message{boss->id(), NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, line}));
    }
}

TEST_F(server_commands, LoadModClearsAndResendsEverythingToEveryClient)
{
    work_dir.write_mod("second", "void _initialize() {}\n");
    engine.create_team();
    EXPECT_EQ(say(*boss, L"/load_mod second"), notices{L"boss - Loading Mod \"second\"..."});
    // The boss is pumped again so both clients have received the whole resend before their event
    // orders are read.
    boss->pump(20);
    EXPECT_EQ(engine.mod_name, "second");
    for (test_client* remote : {boss.get(), guest.get()}) {
        bytes types = remote->event_types();
        // Only what follows the clear message is checked; the handshake events before it are
        // skipped.
        auto clear_at = std::find(types.begin(), types.end(), NETWORK_MESSAGE_TYPE_SERVER_CLEAR_MOD);
        ASSERT_NE(clear_at, types.end());
        bytes after(clear_at + 1, types.end());
        ASSERT_GE(after.size(), 4u);
        // Right after the clear come the mod name, map size, tick rate and engine options, in that
        // order.
        EXPECT_EQ(bytes(after.begin(), after.begin() + 4),
                  (bytes{NETWORK_MESSAGE_TYPE_SERVER_MOD, NETWORK_MESSAGE_TYPE_SERVER_MAP_SIZE,
                         NETWORK_MESSAGE_TYPE_SERVER_TICK_RATE, NETWORK_MESSAGE_TYPE_ENGINE_OPTIONS}));
        // Both clients' listings, each with its statistics.
        EXPECT_EQ(std::count(after.begin(), after.end(), NETWORK_MESSAGE_TYPE_CLIENT_LISTING), 2);
        // The newest mod message on each client names the mod just loaded.
        EXPECT_EQ(remote->all<server_mod_message>().back().text, "second");
    }
}

TEST_F(server_commands, ReloadModRepliesFirstAndKeepsTheMod)
{
    // The mod is named explicitly so the test can show a reload keeps that name.
    engine.mod_name = "default";
    std::vector<std::wstring> heard = say(*boss, L"/reload_mod");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], L"boss - Reload Mod");
    EXPECT_EQ(engine.mod_name, "default");
    // A reload sends no clear-mod message, unlike load_mod.
    EXPECT_EQ(guest->count<server_clear_mod_message>(), 0u);
}

TEST_F(server_commands, ResetStartsANewGame)
{
    // A nonzero round makes the reset to 0 visible.
    engine.game_round = 3;
    std::vector<std::wstring> heard = say(*boss, L"/reset");
    EXPECT_EQ(heard, notices{L"boss - Reset Game"});
    EXPECT_EQ(engine.game_round, 0);
    // A reset also reaches the other client as exactly one new-game announcement.
    EXPECT_EQ(guest->count<announce_new_game_message>(), 1u);
}
