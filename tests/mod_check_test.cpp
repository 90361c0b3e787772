/*
 * Runs the server binary with `--check-mod` in a scratch working directory and judges each run by
 * its exit status and printed lines. The cases cover a mod that passes, a syntax error, exceptions
 * thrown in `_initialize` or in a hook it reaches, a missing entry point, a missing mod and a
 * missing argument. Mods whose trigger callbacks lack the exact declaration their setter requires
 * must be refused. A bad callback named on several triggers must be reported once.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "support/mod_fixture.h"
#include "support/server_process.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

namespace {

struct check_case {
    const char* mod; // fixture installed under data/mods/, or nothing for a missing mod
    // False leaves the named mod uninstalled, for the cases where the check must report it
    // missing.
    bool install;
    int exit_status;
    const char* message; // a line the check must print
};

} // namespace

// The real binary, as an operator runs it in the server's working directory.
TEST(mod_check, ExitStatusTellsWhetherTheModBuildsAndRuns)
{
    // The default fixture is installed for every case, so "nowhere" failing shows the check does
    // not fall back to it.
    const check_case cases[] = {
        {"default", true, 0, "Mod check passed: data/mods/default/mod.as"},
        {"syntax_error", true, 1, "Please correct the errors in the script and try again."},
        {"script_exception", true, 1,
         "An exception 'Null pointer access' occurred. Please correct the code and try again."},
        // The error is a level below _initialize(), in the hook start_play() runs.
        {"nested_exception", true, 1,
         "An exception 'Null pointer access' occurred. Please correct the code and try again."},
        {"missing_entry", true, 1,
         "The script must have the function 'void _initialize()'. Please add it and try again."},
        // No fallback to the default mod, even when one is there.
        {"nowhere", false, 1, "Mod not found: data/mods/nowhere/mod.as"},
        {"", false, 1, "--check-mod needs the name of a mod folder under data/mods/"},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.mod);
        scoped_work_dir dir;
        install_fixture_mod(dir, "default");
        if (c.install) install_fixture_mod(dir, c.mod);
        // An empty mod name passes `--check-mod` with no argument at all.
        server_process check(*c.mod ? std::vector<std::string>{"--check-mod", c.mod}
                                    : std::vector<std::string>{"--check-mod"});
        ASSERT_TRUE(check.started());
        // A 20-second bound turns a hanging check into a failure instead of a stalled test.
        std::optional<int> status = check.wait_exit(20s);
        ASSERT_TRUE(status.has_value()) << check.output();
        // `WEXITSTATUS` is meaningful only when `WIFEXITED` holds; a death by signal shows its raw
        // status here.
        EXPECT_TRUE(WIFEXITED(*status)) << *status;
        EXPECT_EQ(WEXITSTATUS(*status), c.exit_status) << check.output();
        EXPECT_TRUE(lines_in_order(check.output(), {c.message})) << check.output();
        // A check never touches the server's configuration.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "config.ini"));
    }
}

namespace {

struct callback_case {
    const char* what;
    std::string source; // the whole mod.as
    int exit_status;
    std::vector<std::string> lines; // lines the check must print, in order
};

// A cube trigger whose callbacks the mod names in _initialize(); the functions follow.
std::string trigger_mod(const std::string& setters, const std::string& functions)
{
    return "void _initialize() {\n"
           "  game_object@ zone = _engine.create_game_cube_trigger(0, 2, 0, 10, 4, 10);\n" +
           setters + "}\n" + functions;
}

} // namespace

// The server calls a trigger callback by its exact declaration; one it cannot find is a
// trigger that does nothing, so the check refuses the mod and says what it needs.
TEST(mod_check, EveryTriggerCallbackNeedsItsExactDeclaration)
{
    const std::string all_three = "  zone.set_tool_trigger_callback('on_stick');\n"
                                  "  zone.set_player_trigger_callback('on_skater');\n"
                                  "  zone.set_active_object_trigger_callback('on_puck');\n";
    // Any parameter name is accepted, but the message always quotes the canonical one,
    // `this_active_object` or `this_player`. A handle (`@`) is not a reference. When a function of
    // that name exists, the message also quotes its declaration as the script engine prints it,
    // such as `active_object&inout a`.
    const callback_case cases[] = {
        {"right ones, parameter names of the author's choosing",
         trigger_mod(all_three, "void on_stick(player &p) {}\n"
                                "void on_skater(player &this_player) {}\n"
                                "void on_puck(active_object &puck) {}\n"),
         0,
         {"Mod check passed: data/mods/callbacks/mod.as"}},
        {"misspelt name",
         trigger_mod("  zone.set_active_object_trigger_callback('on_puck');\n",
                     "void on_pukc(active_object &this_active_object) {}\n"),
         1,
         {"The callback 'on_puck' given to set_active_object_trigger_callback needs the function "
          "'void on_puck(active_object &this_active_object)'.",
          "Mod check failed: data/mods/callbacks/mod.as"}},
        {"a handle where a reference belongs",
         trigger_mod("  zone.set_player_trigger_callback('on_skater');\n", "void on_skater(player@ p) {}\n"),
         1,
         {"The callback 'on_skater' given to set_player_trigger_callback needs the function "
          "'void on_skater(player &this_player)'; the script has 'void on_skater(player@ p)'."}},
        {"a stick callback written for a puck",
         trigger_mod("  zone.set_tool_trigger_callback('on_stick');\n", "void on_stick(active_object &a) {}\n"),
         1,
         {"The callback 'on_stick' given to set_tool_trigger_callback needs the function "
          "'void on_stick(player &this_player)'; the script has 'void on_stick(active_object&inout a)'."}},
        {"no parameter at all",
         trigger_mod("  zone.set_player_trigger_callback('on_skater');\n", "void on_skater() {}\n"),
         1,
         {"The callback 'on_skater' given to set_player_trigger_callback needs the function "
          "'void on_skater(player &this_player)'; the script has 'void on_skater()'."}},
    };
    for (const callback_case& c : cases) {
        SCOPED_TRACE(c.what);
        scoped_work_dir dir;
        // Expected messages name data/mods/callbacks/mod.as, the path this source is checked at.
        dir.write_mod("callbacks", c.source);
        server_process check({"--check-mod", "callbacks"});
        ASSERT_TRUE(check.started());
        std::optional<int> status = check.wait_exit(20s);
        ASSERT_TRUE(status.has_value()) << check.output();
        EXPECT_EQ(WEXITSTATUS(*status), c.exit_status) << check.output();
        EXPECT_TRUE(lines_in_order(check.output(), c.lines)) << check.output();
    }
}

TEST(mod_check, ACallbackNamedOnManyTriggersIsReportedOnce)
{
    scoped_work_dir dir;
    // The loop creates three triggers, each naming the missing 'on_skatr', while only 'on_skater'
    // is defined.
    dir.write_mod("callbacks", "void _initialize() {\n"
                               "  for (int i = 0; i < 3; i++)\n"
                               "    _engine.create_game_cube_trigger(i * 20, 2, 0, 10, 4, 10)"
                               ".set_player_trigger_callback('on_skatr');\n"
                               "}\n"
                               "void on_skater(player &this_player) {}\n");
    server_process check({"--check-mod", "callbacks"});
    ASSERT_TRUE(check.started());
    std::optional<int> status = check.wait_exit(20s);
    ASSERT_TRUE(status.has_value()) << check.output();
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    // Exactly one occurrence: the check reports a callback name once, however many triggers name
    // it.
    EXPECT_EQ(count_of(check.output(), "The callback 'on_skatr'"), 1u) << check.output();
}
