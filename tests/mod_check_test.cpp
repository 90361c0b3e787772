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
    const char* mod;       // fixture installed under data/mods/, or nothing for a missing mod
    bool install;
    int exit_status;
    const char* message;   // a line the check must print
};

} // namespace

// The real binary, as an operator runs it in the server's working directory.
TEST(mod_check, ExitStatusTellsWhetherTheModBuildsAndRuns)
{
    const check_case cases[] = {
        {"default", true, 0, "Mod check passed: data/mods/default/mod.as"},
        {"syntax_error", true, 1, "Please correct the errors in the script and try again."},
        {"script_exception", true, 1,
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
        server_process check(*c.mod ? std::vector<std::string>{"--check-mod", c.mod} : std::vector<std::string>{"--check-mod"});
        ASSERT_TRUE(check.started());
        std::optional<int> status = check.wait_exit(20s);
        ASSERT_TRUE(status.has_value()) << check.output();
        EXPECT_TRUE(WIFEXITED(*status)) << *status;
        EXPECT_EQ(WEXITSTATUS(*status), c.exit_status) << check.output();
        EXPECT_TRUE(lines_in_order(check.output(), {c.message})) << check.output();
        // A check never touches the server's configuration.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "config.ini"));
    }
}
