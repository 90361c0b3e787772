/*
 * Builds match_state the way the viewer does. recording_script writes hand-made messages in wire
 * form into recording bytes, parse_recording reads them back, and replay_player seeks to the end,
 * so every check sees state built from decoded messages. Each case starts from the joining
 * sequence and appends its own later messages. A table checks how events change teams, clients,
 * objects and the feed. Further tests cover the feed's length limit, JSON made from hostile names,
 * and the exact error for each kind of damaged recording.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "net/message_send.h"
#include "quellith_client/recording.h"
#include "quellith_web/replay_player.h"
#include "quellith_web/state_json.h"

// The viewer's match state, fed the bytes of a recording: a small game's contents, then
// what happens in it.

namespace {

// VIEWER is the id that the joining sequence confirms as the viewer's own client.
constexpr int32_t VIEWER = 3;
constexpr int32_t ANN = 1, BOB = 2;
constexpr int32_t HOME = 1, AWAY = 2;
constexpr int32_t CENTRE = 1;
constexpr int32_t PUCK = 40;
constexpr int32_t ANN_SKATER = 11, BOB_SKATER = 12;

// A recording made by hand: each message as the wire carries it, pad byte included.
class recording_script {
public:
    // Builds the message, appends the zero pad byte and writes the packet on the channel its type
    // travels on. It returns itself so that calls chain.
    template <class M>
    recording_script& at(int32_t ms, const M& message)
    {
        network_packet packet = build_message(message);
        packet << static_cast<uint8_t>(0);
        writer.message(ms, network_message_info_of(M::TYPE).channel, packet.getData(), packet.getDataSize());
        return *this;
    }
    recording_script& lost(int32_t ms)
    {
        // A lost-link record at ms. On replay it clears the game but keeps the feed, as the
        // link-drop case checks.
        writer.link_lost(ms);
        return *this;
    }
    std::string bytes() const { return out.str(); }

private:
    std::ostringstream out;
    // Declared after out because members are initialised in declaration order and the writer needs
    // the stream. Its start time of 0 makes each at() time the record's time.
    recording_writer writer{out, 0};
};

team_listing team(int32_t id, const wchar_t* name)
{
    team_listing listing{.id = id, .name = name, .abbreviation = L"T"};
    listing.color_shirt = {200, 30, 40, 255};
    return listing;
}

// What a viewer receives on joining: the server's contents with Ann playing for Home.
void joining(recording_script& script)
{
    // The joining times run from 0 to 40 and never go back. Parsing refuses time going backwards,
    // so the cases add their messages at 100 or later.
    script.at(0, request_identification_message{})
        .at(1, server_name_message{"rink"})
        .at(1, confirm_identification_message{VIEWER})
        .at(2, server_mod_message{"small"})
        .at(2, server_map_size_message{600, 1200})
        .at(2, server_tick_rate_message{30})
        .at(3, team(HOME, L"Home"))
        .at(3, team(AWAY, L"Away"))
        .at(3, position_listing{CENTRE, L"Center", L"C"})
        .at(3, statistic_listing{1, L"Goals", L"G"})
        .at(3, statistic_listing{2, L"Assists", L"A"})
        .at(4, environment_object_listing{.id = 1,
                                          .type = ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER,
                                          .size = {600, 10, 1200}})
        .at(4, net_listing{.id = 1, .team_id = HOME, .position = {0, 0, -500}, .size = {36, 24, 22}})
        .at(4, active_object_listing{.id = PUCK, .type = ACTIVE_OBJECT_TYPE_PUCK, .position = {0, 1, 0}})
        .at(5, client_listing{ANN, "ann", HOME, CENTRE, ANN_SKATER})
        .at(5, statistic_update_message{ANN, {0, 0}})
        .at(5, client_listing{VIEWER, "Web Viewer", {}, {}, {}})
        .at(5, statistic_update_message{VIEWER, {0, 0}})
        .at(40, game_update_message{0, 20, 0, 0});
}

match_state replayed(const std::string& bytes)
{
    recording_contents recording = parse_recording(bytes);
    EXPECT_EQ(recording.error, "");
    replay_player player(std::move(recording.entries));
    // Seeking to the duration applies every record, so the state returned is the end state.
    player.seek(player.duration_ms());
    return player.state();
}

const match_state::participant* client(const match_state& state, int32_t id)
{
    return state.find_client(id);
}

// A named situation, the messages it appends to the recording, and the checks run on the replayed
// state.
struct state_case {
    const char* situation;
    std::function<void(recording_script&)> happens;
    std::function<void(const match_state&)> check;
};

} // namespace

TEST(web_state, JoiningBuildsTheWholeGame)
{
    recording_script script;
    joining(script);
    const match_state state = replayed(script.bytes());
    EXPECT_EQ(state.server_name, "rink");
    EXPECT_EQ(state.mod, "small");
    EXPECT_EQ(state.own_client_id, VIEWER);
    ASSERT_EQ(state.teams.size(), 2u);
    EXPECT_EQ(state.teams[1].name, L"Away");
    EXPECT_EQ(state.statistics.size(), 2u);
    EXPECT_EQ(state.containers.size(), 1u);
    EXPECT_EQ(state.nets.size(), 1u);
    ASSERT_EQ(state.active_objects.count(PUCK), 1u);
    ASSERT_NE(client(state, ANN), nullptr);
    EXPECT_EQ(client(state, ANN)->player_id, ANN_SKATER);
    EXPECT_EQ(client(state, VIEWER)->player_id, 0) << "the viewer only watches";
    EXPECT_EQ(state.game_clock, 20);
}

TEST(web_state, EventsChangeTheStateAsAClientWouldSeeThem)
{
    const std::vector<state_case> cases = {
        {"a player enters",
         [](recording_script& s) {
             // Bob connects first and enters play a millisecond later, on Away as centre with his
             // skater.
             s.at(100, client_connected_message{BOB, "bob"})
                 .at(101, announce_enter_gameplay_message{BOB, BOB_SKATER, AWAY, CENTRE});
         },
         [](const match_state& m) {
             ASSERT_NE(client(m, BOB), nullptr);
             EXPECT_EQ(client(m, BOB)->name, "bob");
             EXPECT_EQ(client(m, BOB)->team_id, AWAY);
             EXPECT_EQ(client(m, BOB)->player_id, BOB_SKATER);
             EXPECT_EQ(m.feed.back().text, "bob joined");
         }},
        {"a player leaves the ice but stays connected",
         [](recording_script& s) { s.at(100, announce_leave_gameplay_message{ANN}); },
         [](const match_state& m) {
             ASSERT_NE(client(m, ANN), nullptr);
             EXPECT_EQ(client(m, ANN)->player_id, 0);
             EXPECT_EQ(client(m, ANN)->team_id, 0);
         }},
        {"a player disconnects", [](recording_script& s) { s.at(100, client_disconnected_message{ANN}); },
         [](const match_state& m) {
             EXPECT_EQ(client(m, ANN), nullptr);
             EXPECT_EQ(m.feed.back().text, "ann left");
         }},
        {"the puck is removed", [](recording_script& s) { s.at(100, active_object_remove_message{PUCK}); },
         [](const match_state& m) { EXPECT_TRUE(m.active_objects.empty()); }},
        {"a world state moves the puck and the skater; an unlisted object is ignored",
         [](recording_script& s) {
             translation_pack_update_message world;
             world.server_time = 5000;
             // Object 99 was never listed, so its pose must not create an entry.
             world.active_objects = {{PUCK, {10, 1, 20, 0, 0, 0}}, {99, {}}};
             world.players = {{ANN_SKATER, {1, 2, 3, 0, 0, 0}, {4, 5, 6, 0, 90, 0}, {7, 8, 9, 0, 0, 0}}};
             s.at(100, world);
         },
         [](const match_state& m) {
             EXPECT_EQ(m.active_objects.at(PUCK).pose[0], 10);
             EXPECT_EQ(m.active_objects.count(99), 0u);
             ASSERT_EQ(m.players.size(), 1u);
             // The player's second pose group holds 90 at index 4, and that group becomes
             // lower_body.
             EXPECT_EQ(m.players[0].lower_body[4], 90);
             EXPECT_EQ(m.server_time, 5000);
         }},
        {"the mod is reloaded: the old contents go, the new ones come",
         [](recording_script& s) {
             // Everything comes at one instant. The clear drops the old contents, and Ann is
             // listed again with no player, so her player_id is 0.
             s.at(100, server_clear_mod_message{})
                 .at(100, server_mod_message{"other"})
                 .at(100, team(7, L"Solo"))
                 .at(100, client_listing{ANN, "ann", {}, {}, {}})
                 .at(100, client_listing{VIEWER, "Web Viewer", {}, {}, {}});
         },
         [](const match_state& m) {
             EXPECT_EQ(m.mod, "other");
             ASSERT_EQ(m.teams.size(), 1u);
             EXPECT_EQ(m.teams[0].id, 7);
             EXPECT_TRUE(m.nets.empty());
             EXPECT_TRUE(m.containers.empty());
             EXPECT_TRUE(m.active_objects.empty());
             EXPECT_TRUE(m.statistics.empty());
             ASSERT_NE(client(m, ANN), nullptr);
             EXPECT_EQ(client(m, ANN)->player_id, 0);
         }},
        {"a goal: score, statistics, the pause and a line in the feed",
         [](recording_script& s) {
             s.at(100, score_update_message{HOME, 1})
                 .at(100, statistic_update_message{ANN, {1, 0}})
                 .at(100, game_action_message{.id = 9, .type = GAME_ACTION_TYPE_TEAM_POINT, .values = {ANN}})
                 .at(130, game_update_message{GAME_STATE_TEAM_POINT, {}, {}, 7});
         },
         [](const match_state& m) {
             EXPECT_EQ(m.find_team(HOME)->score, 1);
             EXPECT_EQ(m.find_team(AWAY)->score, 0);
             EXPECT_EQ(client(m, ANN)->stats, (std::vector<float>{1, 0}));
             EXPECT_EQ(m.last_scorer, ANN);
             EXPECT_EQ(m.feed.back().text, "Goal by ann");
             const nlohmann::json live = live_json(m, "connected");
             EXPECT_EQ(live["game"]["state_word"], "Goal");
             EXPECT_EQ(live["game"]["pause_text"], "0:07");
             EXPECT_EQ(live["teams"][0]["score"], 1);
         }},
        {"game over names the winner; a new game zeroes the scores and empties the ice",
         [](recording_script& s) {
             // The new game at 200 ms zeroes Away's 2 and adds a feed line after the game-over
             // line, which is why that line is second from last and winning_team is 0 again.
             s.at(100, score_update_message{AWAY, 2})
                 .at(100, game_action_message{.id = 9, .type = GAME_ACTION_TYPE_GAME_OVER, .values = {AWAY}})
                 .at(200, announce_new_game_message{});
         },
         [](const match_state& m) {
             EXPECT_EQ(m.find_team(AWAY)->score, 0);
             EXPECT_EQ(client(m, ANN)->player_id, 0);
             EXPECT_EQ(m.winning_team, 0);
             ASSERT_GE(m.feed.size(), 2u);
             EXPECT_EQ(m.feed[m.feed.size() - 2].text, "Game over: Away wins");
         }},
        {"chat and notices reach the feed with the sender's name",
         [](recording_script& s) {
             s.at(100, chat_to_client_message{ANN, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, L"hi"})
                 .at(101, chat_to_client_message{0, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE, L"ann - Paused Game"});
         },
         [](const match_state& m) {
             ASSERT_GE(m.feed.size(), 2u);
             const match_state::feed_line& chat = m.feed[m.feed.size() - 2];
             EXPECT_EQ(chat.kind, "chat");
             EXPECT_EQ(chat.sender, "ann");
             EXPECT_EQ(chat.text, "hi");
             EXPECT_EQ(m.feed.back().kind, "notice");
         }},
        {"the link drops: the game is gone, the feed stays",
         [](recording_script& s) {
             s.at(100, chat_to_client_message{0, 0, L"before"}).lost(200);
         },
         [](const match_state& m) {
             EXPECT_TRUE(m.teams.empty());
             EXPECT_TRUE(m.clients.empty());
             EXPECT_EQ(m.own_client_id, 0);
             EXPECT_EQ(m.feed.back().text, "before");
         }},
    };
    // Each case replays a fresh script, so no case sees another's messages.
    for (const state_case& c : cases) {
        SCOPED_TRACE(c.situation);
        recording_script script;
        joining(script);
        c.happens(script);
        c.check(replayed(script.bytes()));
    }
}

TEST(web_state, TheFeedKeepsOnlyItsNewestLines)
{
    recording_script script;
    joining(script);
    // The times 100 to 249 stay in ascending order. Only the newest FEED_LINES lines are kept,
    // ending at 149.
    for (int i = 0; i < 150; ++i) script.at(100 + i, chat_to_client_message{0, 0, std::to_wstring(i)});
    const match_state state = replayed(script.bytes());
    EXPECT_EQ(state.feed.size(), match_state::FEED_LINES);
    EXPECT_EQ(state.feed.back().text, "149");
    // Asking for the lines after feed_seq - 2 returns the last two lines.
    EXPECT_EQ(feed_json(state, state.feed_seq - 2).size(), 2u);
}

TEST(web_state, HostileTextStillMakesValidJson)
{
    recording_script script;
    joining(script);
    // The name mixes bytes that are not UTF-8, a quote, a closing script tag and a newline.
    script.at(100, client_connected_message{BOB, std::string("\xff\xfe\"</script>\n", 14)});
    const match_state state = replayed(script.bytes());
    const std::string text = dump_json(live_json(state, "connected"));
    nlohmann::json parsed;
    EXPECT_NO_THROW(parsed = nlohmann::json::parse(text));
    // dump_json must escape the newline so that the whole document fits on one event-stream data
    // line.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one event line must stay one line";
}

namespace {

struct damage_case {
    const char* damage;
    std::function<void(std::string&)> apply;
    std::string expected; // the start of the error
};

} // namespace

TEST(web_recording, DamagedRecordingsAreRefusedNamingTheOffset)
{
    recording_script script;
    joining(script);
    const std::string sound = script.bytes();
    ASSERT_EQ(parse_recording(sound).error, "");
    const size_t first = RECORDING_HEADER_BYTES;                     // the first record
    // The first record is the identification request: one type byte plus its pad.
    const size_t second = first + RECORDING_RECORD_HEADER_BYTES + 2; // after a 1-byte message and its pad
    // The edits hit fixed places inside the second record: +4 is its kind byte, +8 a byte of its
    // size and +9 its message's type byte. Setting the first record's time byte to 9 makes the
    // second record, at 1 ms, go back in time, so the error names the second record's offset.
    const std::vector<damage_case> cases = {
        {"empty file", [](std::string& b) { b.clear(); }, "corrupt recording at offset 0: shorter than the header"},
        {"another file's signature", [](std::string& b) { b[0] = 'X'; },
         "corrupt recording at offset 0: not a recording"},
        {"a later version", [](std::string& b) { b[8] = 2; }, "corrupt recording at offset 8: format version 2"},
        {"cut inside a record header", [&](std::string& b) { b.resize(second + 4); },
         "corrupt recording at offset " + std::to_string(second) + ": record header cut short"},
        {"cut inside a message", [](std::string& b) { b.pop_back(); }, "corrupt recording at offset "},
        {"an unknown kind", [&](std::string& b) { b[second + 4] = 7; },
         "corrupt recording at offset " + std::to_string(second) + ": unknown record kind 7"},
        {"a size past the limit", [&](std::string& b) { b[second + 8] = 0x7f; },
         "corrupt recording at offset " + std::to_string(second) + ": record of"},
        {"time going back", [&](std::string& b) { b[first] = 9; },
         "corrupt recording at offset " + std::to_string(second) + ": time goes back from 9 to 1 ms"},
        {"a message only clients send",
         [&](std::string& b) { b[second + 9] = static_cast<char>(NETWORK_MESSAGE_TYPE_CLIENT_USER_UPDATE); },
         "corrupt recording at offset " + std::to_string(second) + ": message type"},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.damage);
        std::string bytes = sound;
        c.apply(bytes);
        recording_contents read = parse_recording(bytes);
        // Only the start of the error is compared, because some errors continue with details such
        // as a size or a type.
        EXPECT_EQ(read.error.substr(0, c.expected.size()), c.expected) << read.error;
        // Any error leaves no entries, so a damaged file is refused as a whole.
        EXPECT_TRUE(read.entries.empty()) << "nothing of a damaged file is played";
    }
}

TEST(web_recording, AMissingFileIsAnError)
{
    // The error names the path that could not be read.
    EXPECT_EQ(read_recording_file("/nonexistent/match.rec").error, "cannot read /nonexistent/match.rec");
}
