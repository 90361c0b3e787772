/*
 * Helpers for mod tests: one copies a mod source from the source tree into a scratch working
 * directory, the other counts occurrences of a text.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/console.h"
#include "support/test_game.h"

// Copies tests/fixtures/mods/<name>/mod.as (or the bundled default mod for "default")
// into data/mods/<name>/ of a scratch working directory.
inline void install_fixture_mod(const scoped_work_dir& dir, const std::string& name)
{
    std::filesystem::path source = name == "default" ? source_dir() / "data/mods/default/mod.as"
                                                     : source_dir() / "tests/fixtures/mods" / name / "mod.as";
    const std::string text = read_file(source);
    // An empty read means a missing or unreadable source, and the assertion ends the helper before
    // anything is written.
    ASSERT_FALSE(text.empty()) << source;
    dir.write_mod(name, text);
}

inline size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Advancing by the part's length counts only non-overlapping matches, so count_of("aaa", "aa")
    // is 1.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}
