/*
 * Drives mods through the scripting host. arena_script writes or copies a mod source into a scoped
 * work directory and loads it, and tests then call script functions and compare console output and
 * engine records. trigger_script builds a mod with a counting trigger callback, rests a puck
 * inside a cube trigger and counts the contacts the last step recorded between them. The tests
 * check that each arena call reaches its record, and that the callback runs once per contact
 * point. A missing callback must be reported once per name per build, and callbacks may clear
 * objects or add new ones without the pass touching freed objects.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "arena_world.h"
#include "engine/team.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "scripting/scripting_instance.h"
#include "support/mod_fixture.h"

// What a mod reaches of the arena objects, and script callbacks fired from contacts.

namespace {

class arena_script : public arena_test {
protected:
    scoped_work_dir dir;
    scripting_instance& host = *world.instance().scripting;

    void build(const std::string& source)
    {
        // write_mod places the source where load_script then looks for it, under data/mods/arena.
        dir.write_mod("arena", source);
        captured_console out;
        // The host's console output is captured so a failed load shows what was printed.
        ASSERT_TRUE(host.load_script("data/mods/arena/mod.as")) << out.take();
    }

    void build_fixture(const std::string& name)
    {
        std::ifstream file(source_dir() / "tests/fixtures/arena" / name / "mod.as");
        std::stringstream text;
        text << file.rdbuf();
        // An empty read means the fixture file was not found, which would otherwise surface as a
        // confusing load failure.
        ASSERT_FALSE(text.str().empty()) << name;
        build(text.str());
    }
};

TEST_F(arena_script, EveryArenaDeclarationReachesItsRecord)
{
    build_fixture("arena_api");
    captured_console out;
    // _initialize must run to completion and print the lines checked below.
    ASSERT_TRUE(host.run_void_function("void _initialize()"));
    std::string text = out.take();
    EXPECT_EQ(host.last_outcome, script_call_outcome::completed) << text;
    EXPECT_NE(text.find("containers 1 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("rock physics true gate group 10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("actives 1 2 3 4 group 5 graphics true\n"), std::string::npos) << text;

    ASSERT_EQ(engine.environment_objects.size(), 2u);
    environment_object* boards = engine.environment_objects[0];
    EXPECT_EQ(boards->type, ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER);
    EXPECT_EQ(boards->r, 200);
    // 24 pieces means two arc steps per corner, so with k running while k < N the fixture's
    // segment count lies above 2 and at most 3.
    EXPECT_EQ(boards->physics_pieces.size(), 8u + 8 * 2);
    EXPECT_FALSE(engine.environment_objects[1]->visible);
    EXPECT_EQ(engine.environment_objects[1]->child_group, ENVIRONMENT_CHILD_GROUP_GLASS);

    ASSERT_EQ(engine.nets.size(), 1u);
    EXPECT_EQ(engine.nets[0]->team, engine.teams[0]);

    // The gate is the first game object made, the rock the second, and the lamp the last.
    ASSERT_EQ(engine.game_objects.size(), 9u);
    game_object* gate = engine.game_objects[0];
    EXPECT_EQ(gate->active_object_trigger_callback, "puck_in_gate");
    EXPECT_EQ(gate->tool_trigger_callback, "stick_in_gate");
    EXPECT_EQ(gate->player_trigger_callback, "skater_in_gate");
    game_object* rock = engine.game_objects[1];
    EXPECT_EQ(rock->mesh_file, "rock.obj");
    EXPECT_EQ((std::array<float, 3>{rock->scale_x, rock->scale_y, rock->scale_z}), (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ((std::array<float, 3>{rock->x, rock->y, rock->z}), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(rock->rotation_y, 1.5f);
    EXPECT_EQ(rock->shininess, 0.25f);
    EXPECT_EQ(rock->color_a, 40);
    EXPECT_EQ(rock->texture, "rock.png");
    EXPECT_TRUE(rock->flipped && rock->shadows && rock->fullbright);
    EXPECT_EQ(rock->material_type, 13);
    game_object* lamp = engine.game_objects.back();
    EXPECT_EQ(lamp->light_radius, 90);
    EXPECT_EQ(lamp->light_type, 2);
    EXPECT_TRUE(lamp->light_cast_shadows);

    ASSERT_EQ(engine.active_objects.size(), 4u);
    EXPECT_EQ(engine.active_objects[2]->length, 2);
    EXPECT_EQ(engine.active_objects[3]->type, ACTIVE_OBJECT_TYPE_PUCK);
}

// A puck resting in a cube trigger, the callback counting its calls.
class trigger_script : public arena_script {
protected:
    active_object* puck = nullptr;
    game_object* gate = nullptr;

    void place(const std::string& callback_body)
    {
        // The mod counts every call of in_gate, runs the given body after counting, and report
        // prints the count for calls() to read.
        build("int calls = 0;\n"
              "void _start_play() { print('start play\\n'); }\n"
              "void in_gate(active_object &this_active_object) {\n"
              "  calls++;\n" +
              callback_body +
              "}\n"
              "void report() { print('calls ' + calls + '\\n'); }\n");
        // The puck settles first, then the gate is placed around where it rests, 10 by 4 by 10 at
        // a height of 2.
        puck = add_puck();
        pass(30);
        gate = engine.create_game_cube_trigger(0, 2, 0, 10, 4, 10);
        gate->set_active_object_trigger_callback("in_gate");
    }

    int calls()
    {
        captured_console out;
        host.run_void_function("void report()");
        std::string text = out.take();
        // The count follows the six characters of "calls " in the printed line.
        return std::stoi(text.substr(text.find("calls ") + 6));
    }

    // Contact points between the puck's boxes and the trigger in the last step.
    size_t trigger_records() const
    {
        // The puck's main box and its extra pieces are all searched, since any of them may touch
        // the gate.
        size_t count = 0;
        std::vector<physics_object*> parts = puck->extra_pieces;
        parts.push_back(puck->_physics_object);
        for (const physics_object* part : parts)
            for (const physics_collision& record : part->first_collisions)
                if (record.other == gate->_physics_object) ++count;
        return count;
    }
};

TEST_F(trigger_script, CallbackRunsOncePerContactPointWithTheObject)
{
    place("  print('in gate ' + this_active_object.id + '\\n');\n");
    physics.process();
    const size_t records = trigger_records();
    // More than one record is needed, or once per contact could not be told from once per object.
    ASSERT_GT(records, 1u);
    captured_console out;
    // process_active_objects runs the callbacks for the contacts the step just recorded.
    engine.process_active_objects();
    std::string text = out.take();
    EXPECT_EQ(calls(), static_cast<int>(records));
    EXPECT_EQ(count_of(text, "in gate " + std::to_string(puck->id) + "\n"), records) << text;
}

// A resting puck touches its trigger on every pass at several points: a missing callback
// is reported once per name, until the mod is built again, not once per contact.
TEST_F(trigger_script, MissingCallbackIsReportedOncePerNameUntilTheModIsBuiltAgain)
{
    // The whole message is matched for the first name and only its first sentence for the second.
    const std::string missing = "The script must have the function 'void nowhere(active_object &this_active_object)'. "
                                "Please add it and try again.\n";
    const std::string other = "The script must have the function 'void elsewhere(active_object &this_active_object)'.";
    place("");
    gate->set_active_object_trigger_callback("nowhere");
    // A second gate at the same place with another missing name shows that reports are counted per
    // name, not once in all.
    game_object* second_gate = engine.create_game_cube_trigger(0, 2, 0, 10, 4, 10);
    second_gate->set_active_object_trigger_callback("elsewhere");
    physics.process();
    ASSERT_GT(trigger_records(), 1u);
    {
        captured_console out;
        // Fifty passes bring many contacts with both gates, yet each name must be reported only
        // once.
        pass(50);
        std::string text = out.take();
        EXPECT_EQ(count_of(text, missing), 1u) << text.substr(0, 2000);
        EXPECT_EQ(count_of(text, other), 1u) << "each name once";
        EXPECT_EQ(count_of(text, "Script Function: void nowhere("), 1u) << "the banner goes with it";
        EXPECT_EQ(engine.active_objects.size(), 1u) << "the pass goes on";
    }
    {
        captured_console out;
        // Loading the mod again clears the reported names, so the same missing callback is
        // reported anew.
        ASSERT_TRUE(host.load_script("data/mods/arena/mod.as"));
        pass(10);
        EXPECT_EQ(count_of(out.take(), missing), 1u) << "a new build of the mod reports it again";
    }
}

TEST_F(trigger_script, CallbackStartingPlayMidPassTouchesNoRemovedObject)
{
    // Three pucks in the gate: the first one's callback clears them all, the pass must
    // then neither read the first any further nor perform the other two.
    place("  _engine.start_play();\n");
    add_puck(2, PUCK_REST_Y, 0);
    add_puck(-2, PUCK_REST_Y, 0);
    physics.process();
    captured_console out;
    engine.process_active_objects();
    std::string text = out.take();
    EXPECT_EQ(calls(), 1) << "the pass stops reading the cleared object, the others are not performed";
    EXPECT_EQ(count_of(text, "start play\n"), 1u) << text;
    EXPECT_TRUE(engine.active_objects.empty());
    EXPECT_TRUE(engine.retired_active_objects.empty()) << "freed when the pass ended";
    // Later passes must run over the emptied list without touching the freed pucks.
    pass(3);
}

TEST_F(trigger_script, CallbackMayAddObjectsAndStepTheWorld)
{
    // The callback creates a static cube and a new active sphere while the pass is under way.
    place("  _engine.create_game_cube(1, 1, 1, 0);\n"
          "  _engine.create_active_sphere(0, 100, 0, 1, 1);\n");
    physics.process();
    engine.process_active_objects();
    EXPECT_GE(calls(), 1);
    EXPECT_GT(engine.active_objects.size(), 1u);
    // Further passes must run over the objects the callback added.
    pass(3);
}

} // namespace
