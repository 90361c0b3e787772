/*
 * Checks the text helpers. Wide-to-narrow conversion turns each non-ASCII character into one
 * question mark, and narrow-to-wide keeps each byte as a code unit of the same value.
 * seconds_to_string formats clock text, and console_escaped writes control bytes, backslash and
 * malformed UTF-8 as \xNN escapes while passing well-formed UTF-8 through.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

TEST(text, WideToNarrowReplacesEachNonAsciiCharacterOnce)
{
    // A surrogate pair and the single code point it encodes must give the same output, so the pair
    // counts as one character.
    const wchar_t pair[] = {L'a', 0x00E9, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(std_wide_to_narrow(pair), "a??");
    const wchar_t single[] = {L'a', 0x00E9, 0x1F600, 0};
    EXPECT_EQ(std_wide_to_narrow(single), "a??");
    // A high surrogate with no low half after it still becomes exactly one question mark, and the
    // character after it survives.
    const wchar_t lone_high[] = {0xD83D, L'b', 0};
    EXPECT_EQ(std_wide_to_narrow(lone_high), "?b");
}

TEST(text, NarrowToWideKeepsEveryByteAsLatin1)
{
    std::wstring wide = wide_std_string("a\xE9\xFF");
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(wide[2], static_cast<wchar_t>(0xFF));
}

TEST(text, SecondsToString)
{
    struct {
        int32_t seconds;
        bool long_form;
        const char* text;
    } cases[] = {
        {75, true, "1:15"}, {5, true, "0:05"},  {3725, true, "1:2:05"},
        {75, false, "15"},  {-5, true, "0:-5"}, {0, true, "0:00"},
    };
    // 3725 is one hour, two minutes and five seconds, giving 1:2:05. Only the seconds field is
    // padded to two digits. The short form keeps just the seconds, and a negative input is passed
    // through as 0:-5.
    for (auto& c : cases) EXPECT_EQ(seconds_to_string(c.seconds, c.long_form), c.text) << c.seconds;
}

TEST(text, ConsoleEscapingKeepsClientTextOnOneLine)
{
    using namespace std::string_literals;
    struct {
        std::string text;
        const char* escaped;
    } cases[] = {
        {"Plain Name 42", "Plain Name 42"},
        {"x\nPlayer X has been given admin", "x\\x0APlayer X has been given admin"}, // a forged line
        {"a\rb\tc\x1B[2Jd", "a\\x0Db\\x09c\\x1B[2Jd"},                               // return, tab, terminal escape
        {"nul\0end"s, "nul\\x00end"},
        {"del\x7F", "del\\x7F"},
        {"back\\slash", "back\\x5Cslash"}, // so an escape in the text is told apart
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}, // UTF-8 stays
        {"c1\xC2\x85", "c1\\xC2\\x85"},             // U+0085, a next-line control
        {"latin1 \xE9t\xE9", "latin1 \\xE9t\\xE9"}, // bytes that are no UTF-8
        {"cut \xE2\x82", "cut \\xE2\\x82"},         // a sequence cut short
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past \xF4\x90\x80\x80", "past \\xF4\\x90\\x80\\x80"},
        {"", ""},
    };
    // Streaming the expected text names the failing case in the message.
    for (auto& c : cases) EXPECT_EQ(console_escaped(c.text), c.escaped) << c.escaped;
}
