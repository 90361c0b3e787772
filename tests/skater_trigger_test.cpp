/*
 * Checks that a skater touching cube trigger volumes runs the mod's script callbacks and sets its
 * board contact timer, that a callback which restarts play mid-pass leaves one intact skater, and
 * that a blade swept into a puck is recorded on both sides. The skater_trigger fixture writes a
 * mod into a scratch directory and loads it through the game's scripting instance. It then places
 * triggers around a spawned skater's parts. Each test captures console output around its passes
 * and reads the printed lines back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/team.h"
#include "objects/game_object.h"
#include "scripting/scripting_instance.h"
#include "skater_fixture.h"
#include "support/mod_fixture.h"

// Skater contacts with the mod's trigger volumes run the mod's callbacks, and the puck
// learns who touched it.

namespace {

class skater_trigger : public skater_rink {
protected:
    scoped_work_dir dir;
    scripting_instance& host = *game.instance().scripting;

    // ASSERT_TRUE here returns only from build, and the console text captured while loading is
    // streamed into the failure message.
    void build(const std::string& source)
    {
        dir.write_mod("triggers", source);
        captured_console out;
        ASSERT_TRUE(host.load_script("data/mods/triggers/mod.as")) << out.take();
    }

    // The three size arguments are equal, so the trigger is a cube placed at the given point, and
    // it is initialized before it is returned.
    game_object* trigger_around(const dReal* at, float size)
    {
        game_object* trigger = engine.create_game_cube_trigger(static_cast<float>(at[0]), static_cast<float>(at[1]),
                                                               static_cast<float>(at[2]), size, size, size);
        trigger->initialize();
        return trigger;
    }

    // Advancing one character past each hit counts overlapping matches, so count("aaa", "aa") is
    // 2.
    static size_t count(const std::string& text, const std::string& what)
    {
        size_t found = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
        return found;
    }
};

// The doubled backslash puts a \n escape into the script source, so each callback prints one whole
// line such as "stick 3".
const char* callbacks = "void stick_hit(player &this_player) { print('stick ' + this_player.id + '\\n'); }\n"
                        "void body_hit(player &this_player) { print('body ' + this_player.id + '\\n'); }\n";

} // namespace

TEST_F(skater_trigger, StickAndBodyTriggersRunTheirCallbacks)
{
    build(callbacks);
    player* skater = spawn(0, 0);
    settle();
    // A small trigger at the blade catches only the stick, and a larger one at the lower body
    // catches the skater's body.
    game_object* at_blade = trigger_around(position_of(skater->stick), 12);
    at_blade->set_tool_trigger_callback("stick_hit");
    at_blade->set_player_trigger_callback("body_hit"); // the body never reaches it
    game_object* at_body = trigger_around(position_of(skater->lower_body), 30);
    at_body->set_player_trigger_callback("body_hit");

    // Capturing starts after setup, so only output from the passes is checked.
    captured_console out;
    pass(2);
    std::string text = out.take();
    std::string id = std::to_string(skater->id);
    // At least once rather than exactly once, because contact can last across both passes.
    EXPECT_GE(count(text, "stick " + id + "\n"), 1u) << text;
    EXPECT_GE(count(text, "body " + id + "\n"), 1u) << text;
    // A callback call also logs the script function's declaration, and the next test relies on
    // that line being absent when no callback is set.
    EXPECT_NE(text.find("Script Function (player): void stick_hit(player &this_player)"), std::string::npos);
    // A blade in a trigger counts as a board contact; the timer runs down on the ice.
    EXPECT_EQ(skater->board_contact_timer, 99);
}

TEST_F(skater_trigger, TriggerWithoutCallbackOnlySetsTheBoardTimer)
{
    build(callbacks);
    player* skater = spawn(0, 0);
    settle();
    trigger_around(position_of(skater->stick), 12);
    captured_console out;
    pass(2);
    EXPECT_EQ(out.take().find("Script Function"), std::string::npos);
    EXPECT_EQ(skater->board_contact_timer, 99);
}

TEST_F(skater_trigger, CallbackThatRestartsPlayEndsThePassSafely)
{
    // The fired flag limits the restart to the first contact, although the blade stays in the
    // trigger on later passes.
    build("bool fired = false;\n"
          "void restart(player &this_player) { if (fired) return; fired = true; _engine.start_play(); }\n");
    team* side = engine.create_team();
    side->spawn_y = 9.5f;
    position* place = engine.create_position();
    client* owner = engine.create_client();
    owner->_team = side;
    owner->_position = place;
    {
        // Joining output is swallowed so it does not mix with the checked output.
        captured_console quiet;
        owner->enter_gameplay();
    }
    player* before = owner->_player;
    // The id is copied now because the old player object is freed during the restart and must not
    // be read afterwards.
    int32_t id = before->id;
    settle();
    trigger_around(position_of(before->stick), 12)->set_tool_trigger_callback("restart");

    captured_console out;
    pass(3); // the skater is freed and rebuilt inside its own pass
    std::string text = out.take();
    EXPECT_NE(text.find("Starting play..."), std::string::npos) << text;
    ASSERT_NE(owner->_player, nullptr);
    // The rebuilt skater keeps the same id, and only one player exists, so the restart did not
    // leave a duplicate.
    EXPECT_EQ(owner->_player->id, id);
    EXPECT_EQ(engine.players.size(), 1u);
    EXPECT_TRUE(owner->_player->body_is_finite());
}

TEST_F(skater_rink, BladeSweptIntoAPuckIsRecordedByThePuckAndTheSkater)
{
    player* skater = spawn(0, 0);
    settle();
    const dReal* blade = position_of(skater->stick);
    // The puck starts 10 units along x from the blade, at the blade's depth, so turning the stick
    // sweeps the blade into it.
    active_object* puck =
        engine.create_active_puck(static_cast<float>(blade[0]) + 10, 2, static_cast<float>(blade[2]), 2, 2, 0.02f);
    pass(20); // the puck settles on the ice
    clock.advance(500);
    // A zero in the first slot means no one has touched the puck yet.
    ASSERT_EQ(puck->touch_history[0], 0);
    // stick_yaw rises by 0.05 per tick and reaches its 1.0 cap at tick 20. The loop stops at the
    // first tick that sets last_active_object, or after 40 ticks.
    for (int tick = 0; tick < 40 && !skater->last_active_object; ++tick) {
        skater->stick_yaw = std::min(1.0f, tick * 0.05f);
        pass();
    }
    EXPECT_EQ(skater->last_active_object, puck);
    // One more pass is needed before the puck's touch history shows the contact.
    pass();
    EXPECT_EQ(puck->touch_history[0], skater->_client->id);
    // The second slot is still zero, so exactly one toucher was recorded.
    EXPECT_EQ(puck->touch_history[1], 0);
    // The test deletes the game actions the touch queued and empties the list itself, so none
    // outlive this test.
    for (game_action* action : engine.game_actions) delete action;
    engine.game_actions.clear();
}
