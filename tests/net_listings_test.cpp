/*
 * Tests how engine records become listing values and how those values encode to bytes.
 * make_*_listing and make_game_action_message turn team, client, position, statistic and
 * game_action records into plain values. build_message then encodes a value, and its byte vector
 * is compared whole or in slices.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "engine/color.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/listing_records.h"
#include "net/message_codec.h"
#include "net/message_decoder.h"
#include "objects/player.h"

namespace {

using bytes = std::vector<uint8_t>;

// Encodes a message and returns only its byte vector.
template <class M>
bytes bytes_of(const M& message)
{
    return build_message(message).data;
}

// Copies count bytes starting at from, without bounds checks, so from + count must not exceed
// all.size().
bytes slice(const bytes& all, size_t from, size_t count)
{
    return bytes(all.begin() + static_cast<std::ptrdiff_t>(from),
                 all.begin() + static_cast<std::ptrdiff_t>(from + count));
}

} // namespace

TEST(net_listings, TeamListingSizeFollowsItsNames)
{
    struct names {
        std::wstring name;
        std::wstring abbreviation;
    };
    const names cases[] = {{L"", L""}, {L"Home", L"HOM"}, {L"Caf\u00e9 Eleven", L"C"}};
    for (const names& c : cases) {
        team_listing listing;
        listing.name = c.name;
        listing.abbreviation = c.abbreviation;
        size_t n = c.name.size();
        size_t m = c.abbreviation.size();
        // header, name and abbreviation, score, six colours, end
        size_t expected = (1 + 4) + (5 + 4 * n) + (5 + 4 * m) + 5 + 6 * 5 + 1;
        EXPECT_EQ(build_message(listing).getDataSize(), expected) << n << " " << m;
    }
}

TEST(net_listings, TeamListingFromRecordWithUnsetColours)
{
    team record;
    record.id = 2;
    record.name = L"H";
    record.abbreviation = L"R";
    record.score = 3;
    color shirt;
    shirt.r = 200;
    shirt.g = 10;
    shirt.b = 20;
    shirt.a = 128;
    // Only the shirt colour points at a record; the other five colour pointers stay null, and the
    // shirt's four channel values must come through unchanged.
    record.color_shirt = &shirt;

    bytes encoded = bytes_of(make_team_listing(record));
    bytes expected = {20, 0, 0, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 'H', 2, 0, 0, 0, 1, 0, 0, 0, 'R', 30, 0, 0, 0, 3,
                      // colours never set travel as opaque white, in the listing's order
                      36, 255, 255, 255, 255, 34, 255, 255, 255, 255, 35, 255, 255, 255, 255, 33, 255, 255, 255, 255,
                      32, 200, 10, 20, 128, 31, 255, 255, 255, 255, 148};
    EXPECT_EQ(encoded, expected);
}

TEST(net_listings, ClientListingCarriesOnlyWhatTheClientHas)
{
    client spectator;
    spectator.id = 4;
    spectator.name = "Al";
    // The spectator has only an id and a two-character name, which gives 13 bytes. The playing
    // client below, with an empty name, is 11 bytes without the name, plus three 5-byte entries
    // for team, position and player, making 26.
    EXPECT_EQ(bytes_of(make_client_listing(spectator)), (bytes{28, 0, 0, 0, 4, 1, 0, 0, 0, 2, 'A', 'l', 148}));

    team home;
    home.id = 1;
    position wing;
    wing.id = 3;
    player skater;
    skater.id = 9;
    client playing;
    playing.id = 5;
    playing.name = "";
    playing._team = &home;
    playing._position = &wing;
    playing._player = &skater;
    EXPECT_EQ(bytes_of(make_client_listing(playing)),
              (bytes{28, 0, 0, 0, 5, 1, 0, 0, 0, 0, 20, 0, 0, 0, 1, 21, 0, 0, 0, 3, 22, 0, 0, 0, 9, 148}));
}

TEST(net_listings, ContainerTagsDependOnItsType)
{
    struct container {
        int32_t type;
        bytes tags;
    };
    // The rounded container carries two tags more than the box, and a type that is neither keeps
    // only the tags common to all three cases.
    const container cases[] = {
        {ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER, {11, 4, 7, 50, 12, 55, 56, 148}},
        {ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER, {11, 4, 7, 50, 51, 52, 12, 55, 56, 148}},
        {7, {11, 55, 56, 148}},
    };
    // The size of the value behind each container tag, to walk the tags of a listing.
    auto value_size = [](uint8_t tag) -> size_t {
        switch (tag) {
        case 4:
        case 7:
            return 12;
        case 12:
            return 16;
        case 11:
        case 50:
        case 51:
        case 52:
            return 4;
        case 55:
        case 56:
            return 1;
        default:
            return 0;
        }
    };
    for (const container& c : cases) {
        environment_object_listing listing;
        listing.id = 1;
        listing.type = c.type;
        listing.physical = true;
        bytes encoded = bytes_of(listing);
        bytes tags;
        // The walk starts after the 5-byte id entry and jumps over each tag byte plus its value,
        // collecting only the tag bytes.
        for (size_t at = 5; at < encoded.size(); at += 1 + value_size(encoded[at])) tags.push_back(encoded[at]);
        EXPECT_EQ(tags, c.tags) << c.type;
    }

    environment_object_listing box;
    box.id = 1;
    box.type = ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER;
    box.color = {255, 0, 0, 255};
    bytes encoded = bytes_of(box);
    // The colour travels as four int32 after the three shape tags (id, type, position,
    // size, thickness take 5 + 5 + 13 + 13 + 5 bytes).
    EXPECT_EQ(slice(encoded, 41, 17), (bytes{12, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
}

TEST(net_listings, ActiveObjectLengthIsAWholeNumber)
{
    active_object_listing cylinder;
    cylinder.id = 6;
    cylinder.type = ACTIVE_OBJECT_TYPE_CYLINDER;
    // The conversion truncates toward zero, so the listing carries 2.
    cylinder.length = static_cast<int32_t>(2.75f); // kept whole since creation
    bytes encoded = bytes_of(cylinder);
    EXPECT_EQ(slice(encoded, 0, 15), (bytes{24, 0, 0, 0, 6, 11, 0, 0, 0, 3, 14, 0, 0, 0, 2}));
    // 52 bytes in all: five 5-byte entries, two 13-byte entries and the final byte.
    EXPECT_EQ(encoded.size(), 5u + 5 + 5 + 5 + 5 + 13 + 13 + 1);
}

TEST(net_listings, EngineOptionsHaveNoId)
{
    // The listing is the header byte followed by four tag/flag pairs and the final byte.
    engine_options_listing options{true, false, true, false};
    EXPECT_EQ(bytes_of(options), (bytes{66, 113, 1, 114, 0, 115, 1, 116, 0, 148}));
}

TEST(net_listings, RecordsBecomeTheirValues)
{
    position wing;
    wing.id = 3;
    // A position with only its id set lists with the record's default name and abbreviation, and a
    // statistic keeps its default name beside the abbreviation that was set.
    EXPECT_EQ(make_position_listing(wing), (position_listing{3, L"New Position", L"NP"}));
    statistic goals;
    goals.id = 1;
    goals.abbreviation = L"G";
    EXPECT_EQ(make_statistic_listing(goals), (statistic_listing{1, L"Statistic", L"G"}));

    game_action action;
    action.id = 8;
    action.type = GAME_ACTION_TYPE_3D_SOUND;
    action.sub_type = GAME_SOUND_PUCK_POST;
    action.values = {1, 2, 3, 4, 5, 6, 7, 8};
    // All eight values are carried over in order along with id, type and sub_type.
    EXPECT_EQ(make_game_action_message(action),
              (game_action_message{8, GAME_ACTION_TYPE_3D_SOUND, GAME_SOUND_PUCK_POST, {1, 2, 3, 4, 5, 6, 7, 8}}));
}

TEST(net_listings, StatisticPacketOfAClient)
{
    client record;
    record.id = 3;
    record.stats = {0.0f, 1.0f, 2.0f};
    captured_console out;
    // Building the packet also prints the client id and "SIZE STATS SENT" to the console, which is
    // checked exactly.
    network_packet packet = record.build_statistic_packet();
    EXPECT_EQ(out.take(), "3 SIZE STATS SENT\n");
    server_message decoded = decode_server_message(packet);
    ASSERT_TRUE(std::holds_alternative<statistic_update_message>(decoded));
    EXPECT_EQ(std::get<statistic_update_message>(decoded), (statistic_update_message{3, {0.0f, 1.0f, 2.0f}}));
    // 1 + 4 + 4 + 3 * 4 = 21 bytes, growing by four for each statistic value.
    EXPECT_EQ(packet.getDataSize(), 1u + 4 + 4 + 3 * 4);
}
