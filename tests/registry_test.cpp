#include <gtest/gtest.h>

#include "engine/engine_instance.h"
#include "engine/team.h"
#include "engine/position.h"
#include "engine/color.h"
#include "engine/statistic.h"
#include "net/client.h"
#include "support/test_game.h"

TEST(Registry, FirstIdOfEveryKindIsOne)
{
    test_game g;
    engine_instance& e = g.engine();
    EXPECT_EQ(e.create_team()->id, 1);
    EXPECT_EQ(e.create_position()->id, 1);
    EXPECT_EQ(e.create_color(1, 2, 3, 4)->id, 1);
    EXPECT_EQ(e.create_statistic()->id, 1);
    EXPECT_EQ(e.create_client()->id, 1);
    EXPECT_EQ(e.create_team()->id, 2);
}

TEST(Registry, IdsAreNotReusedAndUnloadedIdsAreNotFound)
{
    test_game g;
    engine_instance& e = g.engine();
    team* first = e.create_team();
    team* second = e.create_team();
    team* third = e.create_team();
    second->unload();
    EXPECT_EQ(e.get_team_by_id(2), nullptr);
    EXPECT_EQ(e.create_team()->id, 4);
    EXPECT_EQ(e.get_team_by_id(1), first);
    EXPECT_EQ(e.get_team_by_id(3), third);
    ASSERT_EQ(e.teams.size(), 3u);
    EXPECT_EQ(e.teams[2]->id, 4); // new records are appended
    EXPECT_EQ(e.get_team_by_id(0), nullptr);
    EXPECT_EQ(e.get_client_by_id(0), nullptr);
}

TEST(Registry, ClientsGetOneStatisticValuePerDefinition)
{
    test_game g;
    engine_instance& e = g.engine();
    e.create_statistic();
    e.create_statistic();
    client* c = e.create_client();
    EXPECT_EQ(c->stats.size(), 2u);
}

TEST(Registry, MapSize)
{
    test_game g;
    g.engine().set_map_size(60.0f, 120.0f);
    EXPECT_EQ(g.engine().map_width, 60.0f);
    EXPECT_EQ(g.engine().map_height, 120.0f);
}
