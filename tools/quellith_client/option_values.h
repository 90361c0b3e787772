#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Values of command-line options, read the same way by the client's and the web viewer's
// parsers. Each store_* leaves the target alone and returns false for an unacceptable value.

// "--key=value": cuts the value off the word and returns it; nothing for any other word.
std::optional<std::string> take_inline_value(std::string& word);

// Whole numbers only, in [low, high]; "30x" or "" are refused rather than half-read.
std::optional<int64_t> read_integer(const std::string& text, int64_t low, int64_t high);

// Seconds, possibly fractional, up to a day, as milliseconds.
std::optional<int32_t> read_seconds(const std::string& text);

template <class T>
bool store_integer(T& target, const std::string& text, int64_t low, int64_t high)
{
    std::optional<int64_t> value = read_integer(text, low, high);
    if (value) target = static_cast<T>(*value);
    return value.has_value();
}

bool store_seconds(int32_t& target, const std::string& text);

// Any text but the empty one.
bool store_text(std::string& target, const std::string& text);
