/*
 * Checks the message layer against fixed byte layouts and against its reading rules. build_message
 * turns a message struct into a network_packet whose bytes are compared exactly.
 * decode_client_message and decode_server_message turn a packet back into a variant, which holds
 * std::monostate for types that side does not handle. A short or malformed packet clears the
 * packet's validity flag, while fields read before that point keep their values. The catalogue
 * NETWORK_MESSAGES is also checked for the channel and delivery it gives each type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

#include "net/message_codec.h"
#include "net/message_decoder.h"
#include "net/messages.h"

namespace {

using bytes = std::vector<uint8_t>;

// Returns only the wire bytes, so expected layouts can be written as literal byte lists.
template <class M>
bytes bytes_of(const M& message)
{
    return build_message(message).data;
}

// Puts raw bytes in a fresh packet with the read position at the start, as a received message
// would arrive.
network_packet packet_of(const bytes& content)
{
    network_packet packet;
    packet.append(content.data(), content.size());
    return packet;
}

// Decodes as the server would and expects an input update. On any other result it records a
// failure and returns a default message, so the caller's checks still run. When whole is given, it
// receives the packet's validity after decoding, which is false after a short read.
client_user_update_message decode_user_update(const bytes& content, bool* whole = nullptr)
{
    network_packet packet = packet_of(content);
    client_message decoded = decode_client_message(packet);
    if (whole) *whole = packet.is_valid;
    const auto* update = std::get_if<client_user_update_message>(&decoded);
    EXPECT_NE(update, nullptr);
    return update ? *update : client_user_update_message{};
}

} // namespace

TEST(net_messages, ExactBytes)
{
    struct exact {
        const char* what;
        bytes actual;
        bytes expected;
    };
    // Slots 0, 2 and 7 are non-zero, so the second case writes tags 90, 92 and 97, each followed
    // by a big-endian int32; the -1 in slot 7 becomes FF FF FF FF.
    game_action_message goal{3, GAME_ACTION_TYPE_TEAM_POINT, 0, {5, 0, 7, 0, 0, 0, 0, -1}};
    game_action_message state{4, GAME_ACTION_TYPE_STATE_CHANGE, GAME_STATE_FACEOFF, {}};
    // 1200 is 0x000004B0, so the clock's value bytes after its tag 100 are 0, 0, 0x04, 0xB0.
    game_update_message clock;
    clock.game_state = 1;
    clock.game_clock = 1200;
    clock.game_round = 2;
    clock.game_pause_time = 5;
    translation_pack_update_message world;
    world.server_time = 0x01020304;
    // 1.0f and -2.5f appear as 00 00 80 3F and 00 00 20 C0. The floats keep little-endian order
    // while the id and count are big-endian, and this message has no end byte.
    statistic_update_message stats{7, {1.0f, -2.5f}};
    // Only two of the optional inputs are set, so the encoded list holds just tags 66 and 71
    // before the end byte 148.
    client_user_update_message only_leg;
    only_leg.leg_state = LEG_STATE_JUMP;
    only_leg.body_rotation = {{1.0f, -2.5f}};

    // In the identification case the build 100023 is 0x000186B7, written big-endian. The name
    // follows as a count and its bytes, then handedness as an int32.
    const exact cases[] = {
        {"game action with all-zero slots: type, id, action type, end",
         bytes_of(game_action_message{9, GAME_ACTION_TYPE_SOUND, 0, {}}),
         {70, 0, 0, 0, 9, 4, 148}},
        {"game action writes only its non-zero values, in slot order",
         bytes_of(goal),
         {70, 0, 0, 0, 3, 2, 90, 0, 0, 0, 5, 92, 0, 0, 0, 7, 97, 0xFF, 0xFF, 0xFF, 0xFF, 148}},
        {"game action sub type comes first", bytes_of(state), {70, 0, 0, 0, 4, 1, 98, 6, 148}},
        {"game update with all four tags, state first",
         bytes_of(clock),
         {71, 104, 0, 0, 0, 1, 100, 0, 0, 0x04, 0xB0, 103, 0, 0, 0, 2, 102, 0, 0, 0, 5, 148}},
        {"world state with no objects: type, time, end", bytes_of(world), {45, 1, 2, 3, 4, 148}},
        {"statistic update: id, count, little-endian floats",
         bytes_of(stats),
         {72, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0x80, 0x3F, 0, 0, 0x20, 0xC0}},
        {"score update", bytes_of(score_update_message{2, 3}), {73, 0, 0, 0, 2, 0, 0, 0, 3}},
        {"notice: sender 0, kind 0",
         bytes_of(chat_to_client_message{0, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE, L"x"}),
         {90, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'x'}},
        {"relayed chat of client 7: sender 7, kind 1",
         bytes_of(chat_to_client_message{7, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, L""}),
         {90, 0, 0, 0, 7, 1, 0, 0, 0, 0}},
        {"identification: build, name, handedness",
         bytes_of(supply_identification_message{100023, "Al", 1}),
         {11, 0, 0x01, 0x86, 0xB7, 0, 0, 0, 2, 'A', 'l', 0, 0, 0, 1}},
        {"input writes the table order: legs before body rotation",
         bytes_of(only_leg),
         {44, 66, 2, 71, 0, 0, 0x80, 0x3F, 0, 0, 0x20, 0xC0, 148}},
        {"empty messages are their type byte", bytes_of(announce_new_game_message{}), {54}},
        {"tick rate is one byte", bytes_of(server_tick_rate_message{30}), {64, 30}},
    };
    // The description is streamed into the failure message so that a mismatch names its case.
    for (const exact& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(net_messages, WorldStateRecordsHaveFixedSizes)
{
    translation_pack_update_message world;
    world.active_objects.resize(2);
    world.players.resize(3);
    // One type byte, the four-byte server time, 29 bytes per active object, 77 per player and the
    // end byte give 1 + 4 + 58 + 231 + 1 = 295 bytes, whatever the records hold.
    EXPECT_EQ(build_message(world).getDataSize(), 1u + 4u + 29u * 2u + 77u * 3u + 1u);
}

TEST(net_messages, TaggedListReadingRules)
{
    bool whole = false;

    // Only the end marker (and the pad byte): nothing changes.
    client_user_update_message none = decode_user_update({44, 148, 0}, &whole);
    EXPECT_EQ(none, client_user_update_message{});
    EXPECT_TRUE(whole);

    // Any order, a repeat overwrites, an unknown tag carries no value (its "value" byte
    // 67 is read as the next tag).
    client_user_update_message mixed = decode_user_update({44, 68, 2, 66, 1, 200, 67, 16, 66, 2, 148, 0});
    EXPECT_EQ(mixed.turning_state, uint8_t{2});
    EXPECT_EQ(mixed.leg_state, uint8_t{2});
    EXPECT_EQ(mixed.movement_state, uint8_t{16});

    // Without the end marker the reader stops at the end of the data; values read so
    // far stay.
    client_user_update_message unended = decode_user_update({44, 66, 1, 67, 2}, &whole);
    EXPECT_EQ(unended.leg_state, uint8_t{1});
    EXPECT_EQ(unended.movement_state, uint8_t{2});
    // The packet counts as short because the data ran out before the end marker.
    EXPECT_FALSE(whole);

    // A pair cut after its first float is not taken: no value comes from outside the
    // message and no half-applied pair.
    client_user_update_message cut = decode_user_update({44, 66, 1, 65, 0, 0, 0x80, 0x3F, 0, 0}, &whole);
    EXPECT_EQ(cut.leg_state, uint8_t{1});
    EXPECT_FALSE(cut.stick_rotation.has_value());
    EXPECT_FALSE(whole);

    // Bytes after the end marker are never read.
    client_user_update_message trailing = decode_user_update({44, 148, 66, 1});
    // The 66 and 1 after the marker would set leg_state if the reader went on past it.
    EXPECT_FALSE(trailing.leg_state.has_value());
}

TEST(net_messages, ShortFixedFieldsKeepTheirDefaults)
{
    // Type 50 carries an int32 team id of 3 but only two of the four position id bytes, so
    // position_id stays 0 and the packet turns invalid.
    network_packet packet = packet_of({50, 0, 0, 0, 3, 0, 0});
    client_message decoded = decode_client_message(packet);
    const auto* request = std::get_if<request_enter_gameplay_message>(&decoded);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->team_id, 3);
    EXPECT_EQ(request->position_id, 0);
    EXPECT_FALSE(packet);
}

TEST(net_messages, HostileStatisticCountReadsAsNoValues)
{
    // The first count reads as -1, and the second, 0x7FFFFFFF, far exceeds the one float behind
    // it. In both cases the decoder keeps the client id, stores no values and marks the packet
    // short.
    const bytes cases[] = {
        {72, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F}, // negative
        {72, 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F}, // far more than present
    };
    for (const bytes& content : cases) {
        network_packet packet = packet_of(content);
        server_message decoded = decode_server_message(packet);
        const auto* update = std::get_if<statistic_update_message>(&decoded);
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update->client_id, 1);
        EXPECT_TRUE(update->values.empty());
        EXPECT_FALSE(packet);
    }
}

TEST(net_messages, TypesTheReceiverDoesNotHandleAreIgnored)
{
    const bytes cases[] = {
        {},               // nothing at all
        {73, 0, 0, 0, 1}, // a server message sent to the server
        {27, 0, 0, 0, 1}, // defined, never sent
        {200},            // not in the catalogue
    };
    for (const bytes& content : cases) {
        network_packet packet = packet_of(content);
        // Every case decodes to std::monostate, including the empty packet, which has no type byte
        // at all.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(decode_client_message(packet)));
    }
    // The client-message reader decodes type 50 in the previous test; the server-message reader
    // returns nothing for it.
    network_packet to_server = packet_of({50, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decode_server_message(to_server)));
}

TEST(net_messages, ChatDecodesByDirection)
{
    // The two chat structs go through different decoders: the one sent to the server carries only
    // text, while the one sent to clients also carries a sender id and a kind.
    network_packet from_client = build_message(chat_to_server_message{L"/pause"});
    client_message at_server = decode_client_message(from_client);
    ASSERT_TRUE(std::holds_alternative<chat_to_server_message>(at_server));
    EXPECT_EQ(std::get<chat_to_server_message>(at_server).text, L"/pause");

    network_packet from_server = build_message(chat_to_client_message{7, 1, L"hi"});
    server_message at_client = decode_server_message(from_server);
    ASSERT_TRUE(std::holds_alternative<chat_to_client_message>(at_client));
    EXPECT_EQ(std::get<chat_to_client_message>(at_client), (chat_to_client_message{7, 1, L"hi"}));
}

TEST(net_messages, CatalogueGivesChannelAndDelivery)
{
    // Only world state and input travel on channel 1, and world state is the only type not sent
    // reliably.
    for (const network_message_info& info : NETWORK_MESSAGES) {
        bool world_state = info.type == NETWORK_MESSAGE_TYPE_TRANSLATION_PACK_UPDATE;
        bool input = info.type == NETWORK_MESSAGE_TYPE_CLIENT_USER_UPDATE;
        EXPECT_EQ(info.channel, (world_state || input) ? 1 : 0) << int(info.type);
        EXPECT_EQ(info.delivery == network_delivery::RELIABLE, !world_state) << int(info.type);
    }
    // A number that names no message reports direction NEVER rather than failing.
    EXPECT_EQ(network_message_info_of(99).direction, network_direction::NEVER);
}
