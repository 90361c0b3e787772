#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/message_codec.h"
#include "quellith_client/message_text.h"

namespace {

// What the tool prints for a message as it arrives on the wire.
std::string line_of(const network_packet& built)
{
    network_packet received;
    received.append(built.getData(), built.getDataSize());
    return describe_message(decode_server_message(received));
}

} // namespace

TEST(client_tool_text, OneLinePerMessage)
{
    translation_pack_update_message world;
    world.server_time = 990;
    world.active_objects.push_back({4, {1, 2, 3, 0, 90, 0}});
    world.players.push_back({7, {0, 19, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {-14.5f, -7, 61.75f, 0, 0, 0}});
    game_update_message clock;
    clock.game_clock = 1200;
    clock.game_round = 1;
    client_listing spectator{3, "Kim", {}, {}, {}};

    struct expected {
        network_packet built;
        std::string line;
    };
    const expected cases[] = {
        {build_message(confirm_identification_message{5}), "CONFIRM_IDENTIFICATION client=5"},
        {build_message(request_identification_message{}), "REQUEST_IDENTIFICATION"},
        {build_message(chat_to_client_message{0, 0, L"Kim - Reset Game"}),
         "CHAT_MESSAGE sender=0 kind=0 text=\"Kim - Reset Game\""},
        {build_message(score_update_message{2, 1}), "SCORE_UPDATE team=2 score=1"},
        {build_message(statistic_update_message{3, {1, 0.5f}}), "STATISTIC_UPDATE client=3 values=[1,0.5]"},
        {build_message(game_action_message{9, GAME_ACTION_TYPE_TEAM_POINT, 0, {1, 3, 0, 0, 0, 0, 0, 0}}),
         "GAME_ACTION id=9 type=2 sub_type=0 values=(1,3,0,0,0,0,0,0)"},
        // Only the values the message carried.
        {build_message(clock), "GAME_UPDATE clock=1200 round=1"},
        {build_message(spectator), "CLIENT_LISTING id=3 name=\"Kim\""},
        {build_message(world), "TRANSLATION_PACK_UPDATE time=990 object 4=(1,2,3,0,90,0) "
                               "player 7=upper:(0,19,0,0,0,0),lower:(0,0,0,0,0,0),stick:(-14.5,-7,61.75,0,0,0)"},
        {build_message(server_tick_rate_message{30}), "SERVER_TICK_RATE tick_rate=30"},
    };
    for (const expected& c : cases) EXPECT_EQ(line_of(c.built), c.line);
}

TEST(client_tool_text, HostileTextCannotBreakTheLine)
{
    // A name with a line end and a terminal escape, quotes and backslashes.
    EXPECT_EQ(line_of(build_message(client_connected_message{2, "a\nb\x1b[2J\"\\"})),
              "CLIENT_CONNECTED client=2 name=\"a\\x0Ab\\x1B[2J\\\"\\\\\"");
    EXPECT_EQ(line_of(build_message(chat_to_client_message{1, 1, L"\r"})),
              "CHAT_MESSAGE sender=1 kind=1 text=\"\\x0D\"");
}

TEST(client_tool_text, MessagesAClientDoesNotHandle)
{
    network_packet from_client = build_message(request_enter_gameplay_message{1, 1});
    EXPECT_EQ(line_of(from_client), "UNHANDLED");
    EXPECT_EQ(message_type_name(NETWORK_MESSAGE_TYPE_TRANSLATION_PACK_UPDATE), "TRANSLATION_PACK_UPDATE");
    EXPECT_EQ(message_type_name(200), "UNKNOWN_200");
}

TEST(client_tool_text, WireTextAndUtf8)
{
    struct pair {
        std::wstring wire;
        std::string utf8;
    };
    const pair both_ways[] = {
        {L"plain", "plain"},
        {std::wstring{0xE9}, "\xC3\xA9"},
        {std::wstring{0x20AC}, "\xE2\x82\xAC"},
        // A character outside the 16-bit range travels as a surrogate pair.
        {std::wstring{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
    };
    for (const pair& p : both_ways) {
        EXPECT_EQ(text_to_utf8(p.wire), p.utf8);
        EXPECT_EQ(utf8_to_text(p.utf8), p.wire);
    }
    // A lone surrogate is not text; a stray byte is taken as the character of its value.
    EXPECT_EQ(text_to_utf8(std::wstring{0xD800, L'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf8_to_text("\xE9t\xC3"), (std::wstring{0xE9, L't', 0xC3}));
    // An overlong slash must not turn into a command.
    EXPECT_EQ(utf8_to_text("\xC0\xAF"), (std::wstring{0xC0, 0xAF}));
}

TEST(client_tool_text, AnyBytesFromAServerMakeOneLine)
{
    // Random messages of every type the client handles, cut anywhere: the dump must stay
    // one line per message whatever a broken or hostile server sends.
    std::mt19937 random(3);
    const uint8_t types[] = {10, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 28, 30, 45, 51, 53,
                             54, 60, 61, 62, 63, 64, 65, 66, 70, 71, 72, 73, 74, 90, 0,  255};
    for (int i = 0; i < 3000; ++i) {
        network_packet packet;
        packet << types[random() % std::size(types)];
        const size_t length = random() % 96;
        for (size_t k = 0; k < length; ++k) packet << static_cast<uint8_t>(random() % 256);
        const std::string line = describe_message(decode_server_message(packet));
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
}
