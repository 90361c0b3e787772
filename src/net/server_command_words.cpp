/*
 * Splits a command line into words and reads a word as a bounded signed integer or as single
 * bytes. Each function walks its text once and keeps no state between calls.
 */
#include "net/server_command_words.h"

#include <cwctype>
#include <limits>

namespace {

bool is_separator(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

} // namespace

std::vector<std::wstring> split_command_words(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring current;
    for (wchar_t c : text) {
        if (!is_separator(c)) {
            current.push_back(c);
        } else if (!current.empty()) {
            words.push_back(current);
            current.clear();
        }
    }
    // The last word has no separator after it, so it is flushed here; "kick  7 " gives "kick" and
    // "7".
    if (!current.empty()) words.push_back(current);
    return words;
}

std::optional<int32_t> leading_integer(const std::wstring& word)
{
    size_t i = 0;
    while (i < word.size() && is_separator(word[i])) ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == L'+' || word[i] == L'-')) negative = word[i++] == L'-';
    int64_t value = 0;
    size_t digits = 0;
    for (; i < word.size() && word[i] >= L'0' && word[i] <= L'9'; ++i, ++digits) {
        value = value * 10 + (word[i] - L'0');
        // Stops past 2147483648, the magnitude of the int32 minimum, so the int64 sum never
        // overflows however many digits follow.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    // A positive 2147483648 passes the loop's bound and is refused here.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string narrow_low_bytes(const std::wstring& word)
{
    std::string narrow;
    narrow.reserve(word.size());
    for (wchar_t c : word) narrow.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFF));
    return narrow;
}
