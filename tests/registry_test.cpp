/*
 * Tests the id scheme shared by the registries. next_id takes a kind's last-issued counter and its
 * list of live records, advances the counter, and returns the next id that no listed record holds,
 * wrapping from the int32 top back to 1. Engine and physics factories each keep their own counter,
 * so ids start at 1 for each kind, are not reused after an unload while the counter climbs, and
 * lookups fail for unloaded ids and for 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "common/id_counter.h"
#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/bot.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "physics/physics_material.h"
#include "support/test_game.h"

namespace {

constexpr int32_t TOP_ID = std::numeric_limits<int32_t>::max();

// Record with only an id, which is enough for next_id to see which ids are held.
struct numbered {
    int32_t id;
};

} // namespace

// At the top of the range a counter starts again from 1 and skips every id still held.
TEST(registry, NextIdWrapsAtTheTopPastIdsInUse)
{
    struct id_case {
        const char* name;
        int32_t counter;
        std::vector<int32_t> in_use;
        std::vector<int32_t> expected; // the next ids, in turn (each is then in use)
    };
    // Trace of "top then the lowest free ids": from TOP_ID - 1 the counter gives TOP_ID, then
    // wraps past the held 1 and 2 to 3, then past the held 4 to 5, then 6.
    const id_case cases[] = {
        {"first id", 0, {}, {1, 2, 3}},
        {"below the top", TOP_ID - 2, {1}, {TOP_ID - 1, TOP_ID, 2}},
        {"top then the lowest free ids", TOP_ID - 1, {1, 2, 4, TOP_ID - 3}, {TOP_ID, 3, 5, 6}},
        {"every low id in use", TOP_ID, {1, 2, 3, 4, 5}, {6, 7}},
        {"the top itself still in use", TOP_ID - 1, {TOP_ID}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<numbered> records;
        // Reserving every slot up front keeps emplace_back from reallocating, so the pointers kept
        // in listed stay valid.
        records.reserve(c.in_use.size() + c.expected.size());
        std::vector<numbered*> listed;
        for (int32_t id : c.in_use) listed.push_back(&records.emplace_back(numbered{id}));
        int32_t counter = c.counter;
        for (int32_t expected : c.expected) {
            const int32_t id = next_id(counter, listed);
            EXPECT_EQ(id, expected);
            EXPECT_EQ(counter, id); // the counter holds the last id issued
            // Each issued id joins the listed set, so later calls in the same case treat it as
            // held.
            listed.push_back(&records.emplace_back(numbered{id}));
        }
    }
}

// Every kind takes its ids that way: with its counter just below the top and its first
// record (and any made before, such as the default material) still there, the next record
// gets the top id and the one after it the first id above those.
TEST(registry, EveryCounterWrapsPastIdsInUse)
{
    test_game g;
    engine_instance& e = g.engine();
    physics_instance& physics = *g.instance().physics;
    struct kind_case {
        const char* name;
        // A reference, so the loop can set each kind's own counter directly.
        int32_t& counter;
        std::function<int32_t()> create;
    };
    const kind_case kinds[] = {
        {"team", e.last_team_id, [&] { return e.create_team()->id; }},
        {"position", e.last_position_id, [&] { return e.create_position()->id; }},
        {"colour", e.last_color_id, [&] { return e.create_color(1, 2, 3, 4)->id; }},
        {"statistic", e.last_statistic_id, [&] { return e.create_statistic()->id; }},
        {"client", e.last_client_id, [&] { return e.create_client()->id; }},
        {"game action", e.last_game_action_id,
         [&] {
             game_action* action = e.create_game_action();
             // Puts the action in game_actions so its id counts as held when the next one is
             // chosen.
             e.game_actions.push_back(action);
             return action->id;
         }},
        {"skater", e.last_player_id, [&] { return e.create_player()->id; }},
        {"net", e.last_net_id, [&] { return e.create_net_square(0, 0, 0, 1, 1, 1, 0.1f, 0)->id; }},
        {"container", e.last_environment_object_id,
         [&] { return e.create_container(0, 0, 0, 10, 10, 10, 1, 0, true, true)->id; }},
        {"game object", e.last_game_object_id, [&] { return e.create_game_cube(1, 1, 1, 0)->id; }},
        {"physics material", physics.last_material_id, [&] { return physics.create_material()->id; }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.counter = 0;
        // After a reset to 0 the first id is 1, or 2 for materials, because the default material
        // holds 1.
        const int32_t first = kind.create();
        kind.counter = TOP_ID - 1;
        EXPECT_EQ(kind.create(), TOP_ID);
        // The counter wraps to 1 and skips every id still held up to first, giving first + 1; for
        // materials this skips both 1 and 2 to reach 3.
        EXPECT_EQ(kind.create(), first + 1);
    }
}

TEST(registry, FirstIdOfEveryKindIsOne)
{
    test_game g;
    engine_instance& e = g.engine();
    EXPECT_EQ(e.create_team()->id, 1);
    EXPECT_EQ(e.create_position()->id, 1);
    EXPECT_EQ(e.create_color(1, 2, 3, 4)->id, 1);
    EXPECT_EQ(e.create_statistic()->id, 1);
    EXPECT_EQ(e.create_client()->id, 1);
    // Each kind counts on its own, so five kinds start at 1 and the second team gets 2.
    EXPECT_EQ(e.create_team()->id, 2);
}

TEST(registry, IdsAreNotReusedAndUnloadedIdsAreNotFound)
{
    test_game g;
    engine_instance& e = g.engine();
    team* first = e.create_team();
    team* second = e.create_team();
    team* third = e.create_team();
    second->unload();
    // Unloading takes the team out of teams, so its id no longer resolves, while the counter moves
    // on to 4 instead of refilling 2.
    EXPECT_EQ(e.get_team_by_id(2), nullptr);
    EXPECT_EQ(e.create_team()->id, 4);
    EXPECT_EQ(e.get_team_by_id(1), first);
    EXPECT_EQ(e.get_team_by_id(3), third);
    ASSERT_EQ(e.teams.size(), 3u);
    EXPECT_EQ(e.teams[2]->id, 4); // new records are appended
    // No record here holds id 0, so looking it up finds nothing for either kind.
    EXPECT_EQ(e.get_team_by_id(0), nullptr);
    EXPECT_EQ(e.get_client_by_id(0), nullptr);
}

TEST(registry, ClientsGetOneStatisticValuePerDefinition)
{
    test_game g;
    engine_instance& e = g.engine();
    e.create_statistic();
    e.create_statistic();
    client* c = e.create_client();
    // The new client gets one stats entry for each statistic defined before it.
    EXPECT_EQ(c->stats.size(), 2u);
}
