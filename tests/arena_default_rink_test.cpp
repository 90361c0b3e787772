/*
 * Loads the bundled default mod into a test_game and checks its rink under real physics: the
 * boards and glass, the two nets tied to the two teams, and the puck. The default_rink fixture
 * runs the engine one play pass at a time and advances the fake clock 8 ms per pass. Its shoot
 * helper lets the puck settle first and then places it and sets its motion. Game actions are heap
 * objects that the fixture deletes and clears after use, so later checks see only new ones.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "engine/game_action.h"
#include "engine/team.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/net.h"
#include "physics/physics_instance.h"
#include "support/mod_fixture.h"
#include "support/test_game.h"

// The bundled default mod's rink under real physics: its walls, nets and puck.

namespace {

class default_rink : public ::testing::Test {
protected:
    // The fake clock starts at 0 and moves only when pass advances it.
    fake_clock clock{0};
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();
    physics_instance& physics = *world.instance().physics;

    void SetUp() override
    {
        install_fixture_mod(dir, "default");
        // The console is captured while the mod loads.
        captured_console out;
        engine.load_mod();
        // A round in play, so goals count.
        engine.game_round = 1;
        engine.game_state = GAME_STATE_NONE;
        // Every team's score is zeroed, so a later check for 1 counts only this test's goal.
        for (team* side : engine.teams) side->score = 0;
    }

    void TearDown() override { discard_actions(); }

    active_object& puck()
    {
        // Exactly one active object is expected, and the front of the list is taken as the puck.
        EXPECT_EQ(engine.active_objects.size(), 1u);
        return *engine.active_objects.front();
    }

    void pass(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            engine.process_pass(pass_kind::play);
            clock.advance(8);
        }
    }

    // Puts the settled puck at (x, y, z) moving at (vx, vy, vz).
    void shoot(float x, float y, float z, float vx, float vy, float vz)
    {
        // Sixty passes let the puck settle first; the upright quaternion and zero spin then clear
        // any tilt or turn it picked up.
        pass(60);
        active_object& p = puck();
        p._physics_object->set_position(x, y, z);
        const dQuaternion upright = {1, 0, 0, 0};
        dBodySetQuaternion(p._physics_object->body, upright);
        dBodySetAngularVel(p._physics_object->body, 0, 0, 0);
        dBodySetLinearVel(p._physics_object->body, vx, vy, vz);
        // Actions from the settling passes are dropped, so only those after the shot are counted.
        discard_actions();
    }

    std::vector<int32_t> sounds_during(int passes)
    {
        std::vector<int32_t> sounds;
        for (int i = 0; i < passes; ++i) {
            pass();
            for (game_action* action : engine.game_actions)
                if (action->type == GAME_ACTION_TYPE_3D_SOUND) sounds.push_back(action->values[0]);
            discard_actions();
        }
        return sounds;
    }

    void discard_actions()
    {
        // engine.game_actions holds pointers that are deleted here, so the vector must be cleared
        // straight after.
        for (game_action* action : engine.game_actions) delete action;
        engine.game_actions.clear();
    }
};

TEST_F(default_rink, BoardsGlassAndNetsStandOnTheRink)
{
    ASSERT_EQ(engine.environment_objects.size(), 2u);
    const environment_object& boards = *engine.environment_objects[0];
    const environment_object& glass = *engine.environment_objects[1];
    EXPECT_EQ(boards.child_group, ENVIRONMENT_CHILD_GROUP_BOARDS);
    EXPECT_EQ(glass.child_group, ENVIRONMENT_CHILD_GROUP_GLASS);
    EXPECT_NEAR(boards.y - boards.height / 2, 0, 1e-4) << "the boards stand on the ice";
    EXPECT_NEAR(glass.y - glass.height / 2, boards.y + boards.height / 2, 1e-4) << "the glass on the boards";
    EXPECT_EQ(boards.width, engine.map_width);
    EXPECT_EQ(boards.depth, engine.map_height);

    ASSERT_EQ(engine.nets.size(), 2u);
    ASSERT_EQ(engine.teams.size(), 2u);
    const net& home_net = *engine.nets[0];
    const net& away_net = *engine.nets[1];
    EXPECT_EQ(home_net.team, engine.teams[0]);
    EXPECT_EQ(away_net.team, engine.teams[1]);
    EXPECT_LT(home_net.z, 0);
    EXPECT_EQ(home_net.z, -away_net.z) << "goal lines the same distance from centre ice";
    EXPECT_LT(away_net.z + away_net.depth, boards.depth / 2) << "the net fits in front of the end boards";

    active_object& p = puck();
    EXPECT_EQ(p.type, ACTIVE_OBJECT_TYPE_PUCK);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.z, 0);
}

TEST_F(default_rink, PuckSettlesAtCentreIceAndEveryFaceoffBringsAFreshOne)
{
    pass(100);
    active_object& first = puck();
    EXPECT_TRUE(first.on_ground);
    EXPECT_LT(std::hypot(first.x, first.z), 0.5);
    EXPECT_LT(first.y, 2);
    const int32_t first_id = first.id;

    captured_console out;
    engine.start_play();
    EXPECT_GT(puck().id, first_id);
}

TEST_F(default_rink, ShotIntoEachNetScoresForTheOtherTeam)
{
    const struct {
        float from_z, speed;
        size_t scoring_team;
    } cases[] = {
        {-400, -1500, 1}, // into the home team's net: the away team scores
        {400, 1500, 0},
    };
    bool first = true;
    for (const auto& c : cases) {
        // Between cases the mod is unloaded with its output captured and SetUp runs again for a
        // fresh rink; the fake clock is not reset.
        if (!first) {
            {
                captured_console out;
                engine.unload_mod();
            }
            discard_actions();
            SetUp();
        }
        first = false;
        // From z = -400 at -1500 the puck slides into the home net at negative z, so team 1
        // scores; the second row mirrors this into the away net.
        shoot(0, 1, c.from_z, 0, 0, c.speed);
        for (int i = 0; i < 200 && engine.game_state == GAME_STATE_NONE; ++i) pass();
        EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT);
        EXPECT_EQ(engine.teams[c.scoring_team]->score, 1);
        EXPECT_EQ(engine.teams[1 - c.scoring_team]->score, 0);
    }
}

TEST_F(default_rink, HardShotsKnockOnTheBoardsAndRingOnTheGlassOnce)
{
    const struct {
        float y;
        int32_t sound;
    } cases[] = {
        {1, GAME_SOUND_PUCK_BOARDS},
        {40, GAME_SOUND_PUCK_GLASS}, // it drops in flight, but hits the glass well above the boards
    };
    for (const auto& c : cases) {
        // At this speed the puck moves 2.25 a step: where it starts decides how deep its
        // first contact with the wall is, and only a deep first contact knocks (a shallow
        // one starts the cooldown). From here the first contact is a deep one.
        shoot(201.75f, c.y, 0, 3000, 0, 0);
        // Exactly one sound over sixty passes: the boards at height 1, the glass at height 40.
        EXPECT_EQ(sounds_during(60), std::vector<int32_t>{c.sound}) << c.y;
        EXPECT_LT(dBodyGetLinearVel(puck()._physics_object->body)[0], 0) << "it comes back";
        EXPECT_LT(puck().x, engine.map_width / 2);
    }
}

TEST_F(default_rink, FastestShotsStayInsideTheRink)
{
    const struct {
        float y, vx, vz;
    } cases[] = {
        {1, 9000, 0},
        {40, 9000, 0},
        {1, 6500, 6500}, // into a corner
        {40, 0, -9000},  // over the net into the end glass
    };
    for (const auto& c : cases) {
        // At 9000, or 6500 on both axes into a corner, the puck must still lie within the map's
        // half width and half height after 300 passes.
        shoot(0, c.y, 0, c.vx, 0, c.vz);
        pass(300);
        EXPECT_LT(std::fabs(puck().x), engine.map_width / 2) << c.vx << " " << c.vz;
        EXPECT_LT(std::fabs(puck().z), engine.map_height / 2) << c.vx << " " << c.vz;
    }
}

} // namespace
