/*
 * Tests how the scripting host loads mods and runs their functions. It covers the format of build
 * errors, missing functions, script exceptions and where they were raised, runaway recursion, the
 * 2000 ms time limit and fallback to the default mod for missing or unusable files. It also covers
 * includes, argument variants, re-initialisation and calls nested through the engine. The time
 * limit tests swap process_clock's source for a counter that advances on each reading and clear it
 * afterwards, so no test waits for real time. Outcomes are read from last_outcome after each run.
 */
#include <gtest/gtest.h>

#include <angelscript.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/clock.h"
#include "engine/team.h"
#include "scripting/script_time_limit.h"
#include "scripting/scripting_instance.h"
#include "support/mod_fixture.h"
#include "support/server_process.h"
#include "support/test_game.h"

namespace {

// A host in a scratch directory with the named fixture mods installed.
class script_host : public ::testing::Test {
protected:
    scoped_work_dir dir;
    test_game world;
    scripting_instance& host = *world.instance().scripting;

    // Loads data/mods/<name>/mod.as relative to the scratch directory and returns whether the
    // build succeeded, which also holds when the default mod or an empty module is built instead.
    bool load(const std::string& name) { return host.load_script(("data/mods/" + name + "/mod.as").c_str()); }
};

} // namespace

TEST_F(script_host, BuildErrorsUseTheConsoleFormatAndRefuseTheScript)
{
    install_fixture_mod(dir, "syntax_error");
    captured_console out;
    EXPECT_FALSE(load("syntax_error"));
    std::string text = out.take();
    EXPECT_NE(text.find("Executing Script data/mods/syntax_error/mod.as...\n"), std::string::npos) << text;
    // The section is the file as the builder opened it; the error's type word keeps its
    // trailing blank, so two blanks stand before the second colon.
    EXPECT_NE(text.find("data/mods/syntax_error/mod.as (4, 1) : ERR  : Expected ',' or ';'\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("data/mods/syntax_error/mod.as (1, 1) : INFO : Compiling void _initialize()\n"),
              std::string::npos);
    EXPECT_NE(text.find("Please correct the errors in the script and try again.\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Script Run Complete..."), std::string::npos);
    // The failed module keeps no functions.
    EXPECT_FALSE(host.run_void_function("void _initialize()"));
}

TEST_F(script_host, BuildMessagesAlsoReachTheChatStack)
{
    install_fixture_mod(dir, "syntax_error");
    captured_console out;
    load("syntax_error");
    // The error line must also appear in the first entry of the engine's chat stack, in the same
    // format as on the console.
    EXPECT_NE(world.engine().chat_stack[0].find(L" : ERR  : "), std::wstring::npos);
}

TEST_F(script_host, MissingFunctionIsReportedLiterallyAndSkipped)
{
    install_fixture_mod(dir, "missing_entry");
    captured_console out;
    ASSERT_TRUE(load("missing_entry"));
    // The fixture builds but lacks _initialize, so the call returns false and the outcome becomes
    // missing.
    EXPECT_FALSE(host.run_void_function("void _initialize()"));
    // A percent sign in the declaration is text, never a format.
    EXPECT_FALSE(host.run_void_function("void odd_%s_%d()"));
    std::string text = out.take();
    EXPECT_TRUE(
        lines_in_order(text, {"===============================", "Script Function: void _initialize()",
                              "===============================",
                              "The script must have the function 'void _initialize()'. Please add it and try again."}))
        << text;
    EXPECT_NE(text.find("The script must have the function 'void odd_%s_%d()'. Please add it and try again.\n"),
              std::string::npos)
        << text;
    // last_outcome reflects the latest call, the odd declaration, which was missing too.
    EXPECT_EQ(host.last_outcome, script_call_outcome::missing);
}

TEST_F(script_host, ExceptionIsReportedAndWhatRanBeforeItStays)
{
    install_fixture_mod(dir, "script_exception");
    captured_console out;
    ASSERT_TRUE(load("script_exception"));
    EXPECT_TRUE(host.run_void_function("void _initialize()"));
    EXPECT_NE(out.take().find("An exception 'Null pointer access' occurred. Please correct the code and try again.\n"),
              std::string::npos);
    EXPECT_EQ(host.last_outcome, script_call_outcome::exception);
    // The fixture made one team before raising, and the exception does not undo it.
    EXPECT_EQ(world.engine().teams.size(), 1u);
}

// The exception line keeps its fixed text; the next one says where the script raised it.
TEST_F(script_host, ExceptionLineIsFollowedByWhereItWasRaised)
{
    struct location_case {
        const char* what;
        const char* source;
        std::vector<std::string> lines;
    };
    const location_case cases[] = {
        {"in the called function itself",
         "void _initialize()\n"
         "{\n"
         "    team@ nobody;\n"
         "    int id = nobody.id;\n"
         "}\n",
         {"An exception 'Null pointer access' occurred. Please correct the code and try again.",
          "The exception was raised in 'void _initialize()' of data/mods/thrower/mod.as, line 4."}},
        {"in a helper it calls, with arguments",
         "int divide(int a, int b) { return a / b; }\n"
         "void _initialize()\n"
         "{\n"
         "    int quotient = divide(1, 0);\n"
         "}\n",
         {"An exception 'Divide by zero' occurred. Please correct the code and try again.",
          "The exception was raised in 'int divide(int a, int b)' of data/mods/thrower/mod.as, line 1."}},
    };
    for (const location_case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write_mod("thrower", c.source);
        captured_console out;
        ASSERT_TRUE(load("thrower"));
        EXPECT_TRUE(host.run_void_function("void _initialize()"));
        const std::string text = out.take();
        EXPECT_TRUE(lines_in_order(text, c.lines)) << text;
        // The two lines must also be adjacent, with nothing printed between them.
        EXPECT_NE(text.find(c.lines[0] + "\n" + c.lines[1] + "\n"), std::string::npos) << "one right after the other";
    }
}

TEST_F(script_host, RunawayRecursionFailsAsAnException)
{
    install_fixture_mod(dir, "runaway_recursion");
    // The clock stands still, so only the stack limit can end the call: on a loaded machine
    // the sanitized recursion may otherwise outlast the time limit first.
    process_clock::set_source([] { return int32_t{0}; });
    captured_console out;
    ASSERT_TRUE(load("runaway_recursion"));
    // Returns true because the call happened; the overflow is reported as a script exception.
    EXPECT_TRUE(host.run_void_function("void _initialize()"));
    process_clock::set_source(nullptr);
    EXPECT_NE(out.take().find("An exception 'Stack overflow' occurred."), std::string::npos);
}

TEST_F(script_host, CallThatNeverReturnsIsStoppedAndTheHostCarriesOn)
{
    install_fixture_mod(dir, "infinite_loop");
    // Every reading of the clock is 100 ms later than the last, so the limit is reached
    // after a bounded number of checks without the test waiting for real time.
    int32_t now = 0;
    // The lambda captures now by reference, so the source is cleared with set_source(nullptr)
    // before now goes out of scope.
    process_clock::set_source([&now] { return now += 100; });
    captured_console out;
    ASSERT_TRUE(load("infinite_loop"));
    EXPECT_TRUE(host.run_void_function("void _initialize()"));
    EXPECT_EQ(host.last_outcome, script_call_outcome::aborted);
    // After an aborted call the same host still runs another function of the mod to completion.
    EXPECT_TRUE(host.run_void_function("void after()"));
    EXPECT_EQ(host.last_outcome, script_call_outcome::completed);
    process_clock::set_source(nullptr);
    std::string text = out.take();
    EXPECT_NE(text.find("The script function 'void _initialize()' ran longer than 2000 ms and was stopped. "
                        "It is not called again until the mod is reloaded.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("still scripting\n"), std::string::npos);
}

// Scripts carry line cues only where loops turn: every kind of loop, empty or not, must
// still reach the time limit's check.
TEST_F(script_host, EveryKindOfEndlessLoopIsStopped)
{
    const char* loops[] = {
        "while (true) {}",
        "for (;;) {}",
        "do {} while (true);",
        "int i = 0; while (i >= 0) { i = (i + 1) % 10; }",
        "for (int i = 0; i < 10; i++) { i = 0; }",
        "while (true) { for (int i = 0; i < 1; i++) {} }",
    };
    // One counter serves every loop case and keeps growing across them.
    int32_t now = 0;
    process_clock::set_source([&now] { return now += 100; });
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        // Each loop is wrapped into f and rebuilt under the mod name loop, replacing the previous
        // case.
        dir.write_mod("loop", std::string("void f() { ") + loop + " }");
        captured_console out;
        ASSERT_TRUE(load("loop"));
        host.run_void_function("void f()");
        EXPECT_EQ(host.last_outcome, script_call_outcome::aborted);
    }
    process_clock::set_source(nullptr);
}

TEST_F(script_host, MissingModFallsBackToTheDefaultMod)
{
    install_fixture_mod(dir, "default");
    captured_console out;
    // No mod named nowhere exists, so the default fixture is built instead, and its _initialize
    // makes two teams.
    EXPECT_TRUE(load("nowhere"));
    EXPECT_TRUE(host.run_void_function("void _initialize()"));
    EXPECT_EQ(world.engine().teams.size(), 2u);
}

// Only a regular file of sane size is a mod: anything else is treated as missing without
// being opened for a blocking read, and the default mod is built instead.
TEST_F(script_host, ModFileThatIsNoRegularFileFallsBackToTheDefaultMod)
{
    struct odd_case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* problem;
    };
    // Three ways a path can exist and still not count as a mod: a named pipe, a folder, and a
    // regular file one byte past MAX_MOD_FILE_BYTES.
    const odd_case cases[] = {
        {"fifo", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         "not a regular file"},
        {"folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         "not a regular file"},
        {"huge",
         [](const std::filesystem::path& file) {
             std::ofstream(file) << "void _initialize() {}\n";
             // resize_file pads the short, valid script to one byte over the limit, so only its
             // size disqualifies it.
             std::filesystem::resize_file(file, MAX_MOD_FILE_BYTES + 1);
         },
         "larger than 4194304 bytes"},
    };
    install_fixture_mod(dir, "default");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.path() / "data/mods" / c.name / "mod.as";
        std::filesystem::create_directories(file.parent_path());
        c.make(file);
        // file_exists must report false for each of these paths.
        EXPECT_FALSE(file_exists(file.string()));
        captured_console out;
        EXPECT_TRUE(load(c.name));
        const std::string text = out.take();
        EXPECT_NE(text.find(std::string("Ignoring 'data/mods/") + c.name + "/mod.as': " + c.problem + "\n"),
                  std::string::npos)
            << text;
        // Teams are counted relative to before the run because teams from earlier cases stay in
        // the same game.
        const size_t teams_before = world.engine().teams.size();
        EXPECT_TRUE(host.run_void_function("void _initialize()"));
        EXPECT_EQ(world.engine().teams.size(), teams_before + 2);
    }
}

TEST_F(script_host, IncludesAreReadLikeTheModItself)
{
    dir.write_mod("parts", "#include \"more.as\"\nvoid _initialize() { more(); }\n");
    std::ofstream(dir.path() / "data/mods/parts/more.as") << "void more() { print('included\\n'); }\n";
    dir.write_mod("piped", "#include \"pipe.as\"\nvoid _initialize() {}\n");
    // The include is a named pipe, so building piped must fail with the same message a mod file of
    // that kind gets.
    ASSERT_EQ(::mkfifo((dir.path() / "data/mods/piped/pipe.as").c_str(), 0644), 0);
    captured_console out;
    ASSERT_TRUE(load("parts"));
    EXPECT_TRUE(host.run_void_function("void _initialize()"));
    EXPECT_FALSE(load("piped"));
    const std::string text = out.take();
    EXPECT_NE(text.find("included\n"), std::string::npos) << text;
    EXPECT_NE(text.find("data/mods/piped/pipe.as': not a regular file\n"), std::string::npos) << text;
}

TEST_F(script_host, NeitherModNorDefaultBuildsAnEmptyModule)
{
    captured_console out;
    EXPECT_TRUE(load("nowhere"));
    // With neither mod nor default, the host builds an empty module, so loading succeeds and every
    // function lookup fails.
    EXPECT_FALSE(host.run_void_function("void _initialize()"));
    std::string text = out.take();
    EXPECT_TRUE(
        lines_in_order(text, {"Executing Script data/mods/nowhere/mod.as...", "Mod not found and default mod not found",
                              "Script Run Complete...",
                              "The script must have the function 'void _initialize()'. Please add it and try again."}))
        << text;
}

TEST_F(script_host, ArgumentVariantsHandTheirValueToTheScript)
{
    dir.write_mod("args", "void take_int(int v) { print('int=' + v + '\\n'); }\n"
                          "void take_string(string s) { print('string=' + s + '\\n'); }\n");
    captured_console out;
    ASSERT_TRUE(load("args"));
    // Each variant passes one argument and logs the declaration with the argument's type in
    // parentheses.
    EXPECT_TRUE(host.run_void_function_int("void take_int(int v)", -7));
    EXPECT_TRUE(host.run_void_function_string("void take_string(string s)", "hi"));
    std::string text = out.take();
    EXPECT_NE(text.find("Script Function (int): void take_int(int v)\n"), std::string::npos);
    EXPECT_NE(text.find("int=-7\n"), std::string::npos);
    EXPECT_NE(text.find("Script Function (string): void take_string(string s)\n"), std::string::npos);
    EXPECT_NE(text.find("string=hi\n"), std::string::npos);
}

TEST(script_host_lifecycle, DeinitializeReleasesTheEngineAndInitializeStartsAfresh)
{
    test_game world;
    scripting_instance& host = *world.instance().scripting;
    captured_console out;
    EXPECT_TRUE(host.initialized);
    EXPECT_EQ(ANGELSCRIPT_VERSION, 23501); // the installed library the API is written against
    host.deinitialize();
    EXPECT_FALSE(host.initialized);
    EXPECT_EQ(host.script_engine, nullptr);
    // After deinitialize there is no script engine, so a call fails instead of running.
    EXPECT_FALSE(host.run_void_function("void _initialize()"));
    host.initialize();
    EXPECT_TRUE(host.initialized);
    EXPECT_TRUE(lines_in_order(out.take(), {"De-Initializing Scripting...", "Initializing Scripting..."}));
}

TEST_F(script_host, HookThatReentersTheEngineEndlesslyStopsAtTheNestingLimit)
{
    // _start_play() starts play again, which calls _start_play() again, each time through
    // the engine: a recursion the script's own call stack never sees.
    dir.write_mod("reentrant", "int depth = 0;\n"
                               "void _start_play() { depth++; _engine.start_play(); }\n"
                               "void report() { print('depth=' + depth + '\\n'); }\n");
    captured_console out;
    ASSERT_TRUE(load("reentrant"));
    // Play is started from C++; each _start_play re-enters start_play until the nesting limit
    // raises Too many nested calls, and the host still runs report afterwards.
    world.engine().start_play();
    EXPECT_TRUE(host.run_void_function("void report()"));
    std::string text = out.take();
    // On failure only the last 2000 characters of the output are shown, since the repeated
    // re-entry fills it.
    EXPECT_NE(text.find("An exception 'Too many nested calls' occurred."), std::string::npos)
        << text.substr(text.size() - 2000);
}

TEST_F(script_host, NestedCallsShareTheOutermostCallsTime)
{
    dir.write_mod("nested", "int spins = 0;\n"
                            "void _start_play() { while (true) spins++; }\n"
                            "void outer() { for (int i = 0; i < 7500; i++) {} _engine.start_play(); while (true) {} }\n"
                            "void report() { print('spins=' + spins + '\\n'); }\n");
    int32_t now = 0;
    process_clock::set_source([&now] { return now += 100; });
    captured_console out;
    ASSERT_TRUE(load("nested"));
    // outer spends much of the limit in its 7500-iteration loop, then starts play so that
    // _start_play spins inside it; both are stopped, the nested one first.
    EXPECT_TRUE(host.run_void_function("void outer()"));
    process_clock::set_source(nullptr);
    host.run_void_function("void report()");
    std::string text = out.take();
    const std::string stays_off = " It is not called again until the mod is reloaded.";
    EXPECT_TRUE(lines_in_order(
        text, {"The script function 'void _start_play()' ran longer than 2000 ms and was stopped." + stays_off,
               "The script function 'void outer()' ran longer than 2000 ms and was stopped." + stays_off}))
        << text;
    // The outer loop had used most of the time before it called in, so the nested loop
    // ran for the rest of it (about 2,500 spins here), not for a whole limit of its own
    // (about 10,000).
    size_t at = text.find("spins=");
    ASSERT_NE(at, std::string::npos);
    int spins = std::stoi(text.substr(at + 6));
    // 5000 lies between the roughly 2,500 spins of a shared limit and the roughly 10,000 of a
    // fresh one.
    EXPECT_LT(spins, 5000) << spins;
}
