#include <gtest/gtest.h>

#include "common/text.h"

TEST(Text, WideToNarrowReplacesEachNonAsciiCharacterOnce)
{
    const wchar_t pair[] = {L'a', 0x00E9, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(std_wide_to_narrow(pair), "a??");
    const wchar_t single[] = {L'a', 0x00E9, 0x1F600, 0};
    EXPECT_EQ(std_wide_to_narrow(single), "a??");
    const wchar_t lone_high[] = {0xD83D, L'b', 0};
    EXPECT_EQ(std_wide_to_narrow(lone_high), "?b");
}

TEST(Text, NarrowToWideKeepsEveryByteAsLatin1)
{
    std::wstring wide = wide_std_string("a\xE9\xFF");
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(wide[2], static_cast<wchar_t>(0xFF));
}

TEST(Text, SecondsToString)
{
    struct { int32_t seconds; bool long_form; const char* text; } cases[] = {
        {75, true, "1:15"}, {5, true, "0:05"}, {3725, true, "1:2:05"},
        {75, false, "15"}, {-5, true, "0:-5"}, {0, true, "0:00"},
    };
    for (auto& c : cases) EXPECT_EQ(seconds_to_string(c.seconds, c.long_form), c.text) << c.seconds;
}
