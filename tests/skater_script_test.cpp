/*
 * Tests the skater as mod scripts see it. Each test writes a mod source into a scoped directory,
 * loads it through the scripting host, and calls a function taking player& by its declaration, the
 * path trigger callbacks use. The console is captured so that script prints and script exceptions
 * can be checked as text.
 */
#include <gtest/gtest.h>

#include "scripting/scripting_instance.h"
#include "skater_fixture.h"
#include "support/mod_fixture.h"

// What a mod sees of a skater: its id and client, and the four methods, reached the way
// trigger callbacks reach it.

namespace {

class skater_script : public skater_rink {
protected:
    scoped_work_dir dir;
    scripting_instance& host = *game.instance().scripting;

    void build(const std::string& source)
    {
        // The mod is written under the scoped directory and then loaded from the matching
        // data/mods/skater/mod.as path.
        dir.write_mod("skater", source);
        captured_console out;
        // If loading fails, the captured console text is added to the assertion message.
        ASSERT_TRUE(host.load_script("data/mods/skater/mod.as")) << out.take();
    }
};

} // namespace

TEST_F(skater_script, TriggerCallbackSeesTheSkaterAndItsClient)
{
    // In the script, the `is` comparison tests handle identity, so "same true" means get_client()
    // and the _client property return the same client. super_jump and eliminate then act on the
    // C++ skater, and back undoes the elimination.
    build("void touched(player &this_player) {\n"
          "  client@ owner = this_player.get_client();\n"
          "  print('skater ' + this_player.id + ' of ' + owner.name + ' same ' + (owner is this_player._client) + "
          "'\\n');\n"
          "  this_player.super_jump();\n"
          "  this_player.eliminate();\n"
          "}\n"
          "void back(player &this_player) { this_player.uneliminate(); }\n");
    player* skater = spawn(0, 0);
    skater->_client->name = "Ann";
    settle();

    captured_console out;
    EXPECT_TRUE(host.run_void_function_player("void touched(player &this_player)", skater));
    std::string text = out.take();
    EXPECT_NE(text.find("skater " + std::to_string(skater->id) + " of Ann same true\n"), std::string::npos) << text;
    EXPECT_TRUE(skater->_client->eliminated);
    // A super jump called from script leaves the same vertical force as the C++ call does.
    EXPECT_FLOAT_EQ(static_cast<float>(dBodyGetForce(skater->lower_body->body)[1]),
                    15 * STEP_MULTIPLIER * skater->jump_force);
    host.run_void_function_player("void back(player &this_player)", skater);
    EXPECT_FALSE(skater->_client->eliminated);
}

TEST_F(skater_script, ClientOfASkaterWithoutOneIsAScriptException)
{
    build("void touched(player &this_player) { print(this_player.get_client().name); }\n");
    player* skater = spawn(0, 0);
    client* owner = skater->_client;
    // With no client, get_client() in the script raises an exception whose text reaches the
    // console. The client is put back afterward so the skater is whole again.
    skater->_client = nullptr;
    captured_console out;
    host.run_void_function_player("void touched(player &this_player)", skater);
    std::string text = out.take();
    EXPECT_NE(text.find("The player has no client"), std::string::npos) << text;
    skater->_client = owner;
}
