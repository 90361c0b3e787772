#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_game.h"

// The real server binary started in an empty working directory: it writes config.ini
// (for its owner's eyes only) and prints its start-up lines in order before entering its loop.
TEST(process, FreshStartInEmptyDirectory)
{
    scoped_work_dir dir;
    std::string command = std::string("timeout -s KILL 3 ") + QUELLITH_SERVER_BINARY + " 2>&1 | head -n 8";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    pclose(pipe);

    EXPECT_EQ(output, "Quellith Engine (c) 2019\n"
                      "Initializing Engine...\n"
                      "Server version...\n"
                      "Loading Configuration...\n"
                      "Can't Load 'config.ini'\n"
                      "Loading Configuration...\n"
                      "Configuration Loaded!\n"
                      "Warning: the administrator password is the built-in default, which anybody can look up; "
                      "set your own as password= in the [server] section of config.ini.\n");
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "config.ini"));
    // It holds the administrator password.
    EXPECT_EQ(std::filesystem::status(dir.path() / "config.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
