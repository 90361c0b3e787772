/*
 * Checks game_view, which is built only by apply()-ing server messages and answers questions such
 * as free places, own player id and puck pose, and link_stats, which counts what on_message gets
 * after start() and sums it up for a given end time. joined_view gives each view test the same
 * start; the stats tests pass a receive time, a byte count and, for world states only, a server
 * time.
 */
#include <gtest/gtest.h>

#include "common/constants.h"
#include "quellith_client/game_view.h"
#include "quellith_client/link_stats.h"

namespace {

using places = std::vector<std::pair<int32_t, int32_t>>;

// Two teams, two positions, us as client 5 and client 6 playing team 1 position 1.
game_view joined_view()
{
    game_view view;
    view.apply(confirm_identification_message{5});
    view.apply(team_listing{.id = 1, .name = L"One", .abbreviation = L"1"});
    view.apply(team_listing{.id = 2, .name = L"Two", .abbreviation = L"2"});
    view.apply(position_listing{1, L"C", L"C"});
    view.apply(position_listing{2, L"D", L"D"});
    view.apply(client_listing{5, "us", {}, {}, {}});
    view.apply(client_listing{6, "them", 1, 1, 11});
    return view;
}

} // namespace

TEST(client_tool_view, FreePlacesFollowEntriesAndDepartures)
{
    game_view view = joined_view();
    // Two teams by two positions make four places; client 6 holds team 1 position 1, so three
    // remain, listed by team and then by position.
    EXPECT_EQ(view.free_places(), (places{{1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(view.own_player_id(), 0);

    // Client 5, which is us, enters as player 12 at team 2 position 1, so that place is taken and
    // own_player_id follows the entry.
    view.apply(announce_enter_gameplay_message{5, 12, 2, 1});
    EXPECT_EQ(view.own_player_id(), 12);
    EXPECT_EQ(view.free_places(), (places{{1, 2}, {2, 2}}));

    view.apply(announce_leave_gameplay_message{6});
    EXPECT_EQ(view.free_places(), (places{{1, 1}, {1, 2}, {2, 2}}));

    // A new game takes everyone out without departure messages.
    view.apply(announce_new_game_message{});
    EXPECT_EQ(view.own_player_id(), 0);
    EXPECT_EQ(view.free_places().size(), 4u);

    view.apply(announce_enter_gameplay_message{6, 13, 1, 2});
    view.apply(client_disconnected_message{6});
    // A disconnect also frees the place of a client that entered after the new game, so all four
    // places are free.
    EXPECT_EQ(view.free_places().size(), 4u);
}

TEST(client_tool_view, ClearedModForgetsItsContents)
{
    game_view view = joined_view();
    view.apply(active_object_listing{.id = 3, .type = ACTIVE_OBJECT_TYPE_PUCK});
    // Clearing the mod empties teams, positions, clients and the active objects the puck pose
    // comes from, but the identification stays.
    view.apply(server_clear_mod_message{});
    EXPECT_TRUE(view.team_ids.empty() && view.position_ids.empty() && view.clients.empty());
    EXPECT_FALSE(view.puck_pose());
    EXPECT_EQ(view.own_client_id, 5); // still us
}

TEST(client_tool_view, PuckFromListingThenWorldState)
{
    game_view view = joined_view();
    EXPECT_FALSE(view.puck_pose());
    view.apply(active_object_listing{.id = 2, .type = ACTIVE_OBJECT_TYPE_CUBE, .position = {9, 9, 9}});
    // Without a puck the first active object stands in.
    EXPECT_EQ(view.puck_pose(), (network_pose{9, 9, 9, 0, 0, 0}));
    view.apply(active_object_listing{.id = 3, .type = ACTIVE_OBJECT_TYPE_PUCK, .position = {1, 0, 2}});
    EXPECT_EQ(view.puck_pose(), (network_pose{1, 0, 2, 0, 0, 0}));

    translation_pack_update_message world;
    world.active_objects = {{2, {0, 0, 0, 0, 0, 0}}, {3, {5, 0, 6, 0, 45, 0}}};
    world.players = {{11, {}, {7, 0, 8, 0, 0, 0}, {}}};
    // The world state replaces the listed objects' poses by id and records a pose for player 11,
    // whose lower_body holds 7, 0, 8 first.
    view.apply(world);
    EXPECT_EQ(view.puck_pose(), (network_pose{5, 0, 6, 0, 45, 0}));
    EXPECT_EQ(view.player_poses.at(11).lower_body[2], 8);

    view.apply(active_object_remove_message{3});
    // With the puck gone the cube stands in again, now at the zero pose the world state gave it.
    EXPECT_EQ(view.puck_pose(), (network_pose{0, 0, 0, 0, 0, 0}));
}

TEST(client_tool_view, RefusedBuildIsRemembered)
{
    game_view view;
    view.apply(invalid_version_message{100023});
    EXPECT_EQ(view.refused_by_build, 100023);
    EXPECT_FALSE(view.identified());
}

TEST(client_tool_stats, RatesAndGaps)
{
    link_stats stats;
    stats.on_message(0, 500, 5000); // before the start: not counted
    stats.start(1000);
    stats.on_message(1040, 100, 5040);
    stats.on_message(1050, 20, std::nullopt);
    stats.on_message(1073, 100, 5140); // the server was 100 ms late, the network made up for it
    stats.on_message(1300, 100, 5173); // the network stalled 227 ms
    // Counted from start(1000): 4 messages of 100+20+100+100 = 320 bytes over 1000 ms, 3 of them
    // world states (the ones with a server time). The receive gaps are 40, 33 and 227, then 700 up
    // to 2000; the server-time steps are 100 and 33.
    link_summary s = stats.summary(2000);
    EXPECT_EQ(s.world_states, 3);
    EXPECT_EQ(s.messages, 4);
    EXPECT_EQ(s.bytes, 320);
    EXPECT_DOUBLE_EQ(s.seconds, 1.0);
    EXPECT_DOUBLE_EQ(s.world_states_per_second, 3.0);
    EXPECT_DOUBLE_EQ(s.bytes_per_second, 320.0);
    // The silence after the last world state counts too.
    EXPECT_EQ(s.longest_gap_ms, 700);
    EXPECT_EQ(s.late_world_states, 1);
    EXPECT_EQ(s.longest_server_gap_ms, 100);
    EXPECT_EQ(describe_summary("connection 1", s),
              "connection 1 world_states/s=3.0 bytes/s=320 longest_gap_ms=700 late=1 server_gap_ms=100 world_states=3 "
              "bytes=320 seconds=1.0");
}

TEST(client_tool_stats, ALateDatagramIsNotAServerStep)
{
    link_stats stats;
    stats.start(0);
    stats.on_message(10, 1, 1000);
    stats.on_message(20, 1, 1066);
    stats.on_message(30, 1, 1033); // overtaken on the way
    stats.on_message(40, 1, 1099);
    // Server time 1033 is below the 1066 before it, so it is no step; the steps 66 and then 33
    // leave 66 as the longest.
    EXPECT_EQ(stats.summary(40).longest_server_gap_ms, 66);
}

TEST(client_tool_stats, NothingReceivedIsAGapAsLongAsTheRun)
{
    link_stats stats;
    stats.start(0);
    link_summary s = stats.summary(5000);
    EXPECT_EQ(s.world_states, 0);
    // With no world state the gap runs from start(0) to 5000, and the rate is 0 over five seconds.
    EXPECT_EQ(s.longest_gap_ms, 5000);
    EXPECT_DOUBLE_EQ(s.world_states_per_second, 0.0);
}
