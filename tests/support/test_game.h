#pragma once
#include <filesystem>
#include <string>

#include "app/game_instance.h"
#include "engine/engine_instance.h"

// A server-mode game with its physics world and script host started and an engine
// attached, but no loop running: tests drive the engine's operations directly.
// The global `game` points at it while it lives.
class test_game {
public:
    test_game();
    ~test_game();
    test_game(const test_game&) = delete;
    test_game& operator=(const test_game&) = delete;

    game_instance& instance() { return *owned; }
    engine_instance& engine() { return *owned->engine; }

private:
    game_instance* owned;
};

// Runs a test in a fresh empty working directory (config.ini, data/mods, bans.txt...),
// restoring the previous one afterwards.
class scoped_work_dir {
public:
    scoped_work_dir();
    ~scoped_work_dir();
    scoped_work_dir(const scoped_work_dir&) = delete;
    scoped_work_dir& operator=(const scoped_work_dir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    // Writes data/mods/<name>/mod.as below the directory.
    void write_mod(const std::string& name, const std::string& source) const;

private:
    std::filesystem::path previous;
    std::filesystem::path dir;
};

// The repository root, for bundled mods and fixtures.
std::filesystem::path source_dir();

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A server-mode game_instance with only what configuration needs.
struct config_game {
    game_instance instance;
    config_game();
    // Reads config.ini (writing it when missing) and returns what that printed.
    std::string load();
    bool loaded = false;
};
