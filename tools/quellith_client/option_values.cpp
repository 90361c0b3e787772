/*
 * Turns option text into typed values: take_inline_value splits a "--key=value" word, the readers
 * refuse text that is not wholly consumed or is out of range, and store_seconds and the integer
 * store write the target only on success.
 */
#include "quellith_client/option_values.h"

#include <charconv>
#include <cmath>

std::optional<std::string> take_inline_value(std::string& word)
{
    size_t equals = word.find('=');
    if (!word.starts_with("--") || equals == std::string::npos) return std::nullopt;
    std::string value = word.substr(equals + 1);
    // Cuts at the first '=', so "--name=a=b" leaves "--name" in the word and returns "a=b".
    word.resize(equals);
    return value;
}

std::optional<int64_t> read_integer(const std::string& text, int64_t low, int64_t high)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<int32_t> read_seconds(const std::string& text)
{
    double seconds = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, seconds);
    if (failure != std::errc{} || stop != end || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        return std::nullopt;
    // Rounds to the nearest millisecond: "1.5" gives 1500 and "0.0004" gives 0; the 86400 limit
    // gives 86400000, which fits in int32_t.
    return static_cast<int32_t>(std::lround(seconds * 1000));
}

bool store_seconds(int32_t& target, const std::string& text)
{
    std::optional<int32_t> value = read_seconds(text);
    if (value) target = *value;
    return value.has_value();
}

bool store_text(std::string& target, const std::string& text)
{
    target = text;
    return !text.empty();
}
