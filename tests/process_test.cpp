#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_game.h"

// The real server binary started in an empty working directory: it writes config.ini
// and prints its start-up lines in order before entering its loop.
TEST(Process, FreshStartInEmptyDirectory)
{
    scoped_work_dir dir;
    std::string command = std::string("timeout -s KILL 3 ") + QUELLITH_SERVER_BINARY + " 2>&1 | head -n 7";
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
                      "Configuration Loaded!\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "config.ini"));
}
