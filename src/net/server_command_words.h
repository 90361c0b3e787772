#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The words of a command line: runs of spaces, tabs and line breaks separate them.
std::vector<std::wstring> split_command_words(const std::wstring& text);

// A decimal integer at the start of the word (optional sign, then digits; reading stops
// at the first other character), or nothing when the word does not begin with one or
// the number lies outside the int32 range.
std::optional<int32_t> leading_integer(const std::wstring& word);

// Keeps the low 8 bits of each code unit.
std::string narrow_low_bytes(const std::wstring& word);
