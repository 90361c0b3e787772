#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/console.h"

// Lines arrive with their line end and printed text as it is; an inner capture takes the
// text while it lives and the outer one goes on afterwards.
TEST(console, CapturedTextAndNestedCaptures)
{
    captured_console outer;
    console_line("first");
    {
        captured_console inner;
        console_print("no line end");
        console_line("");
        EXPECT_EQ(inner.take(), "no line end\n");
        console_line("after take");
        EXPECT_EQ(inner.take(), "after take\n");
    }
    console_line("last");
    EXPECT_EQ(outer.take(), "first\nlast\n");
    EXPECT_EQ(outer.take(), "");
}

// Lines written by a helper thread while the test thread writes stay whole.
TEST(console, LinesFromTwoThreadsStayWhole)
{
    captured_console out;
    constexpr int LINES = 200;
    std::thread helper([] {
        for (int i = 0; i < LINES; ++i) console_line("helper line");
    });
    for (int i = 0; i < LINES; ++i) console_line("main line");
    helper.join();
    const std::string text = out.take();
    size_t lines = 0;
    for (size_t start = 0; start < text.size(); ++lines) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line == "helper line" || line == "main line") << line;
        start = end + 1;
    }
    EXPECT_EQ(lines, 2u * LINES);
}

// A sink of one's own (a tool's log) gets the same text; an empty one restores standard
// output, which a capture made afterwards replaces again.
TEST(console, ReplacedSinkAndRestore)
{
    std::string got;
    set_console_sink([&got](std::string_view text) { got += text; });
    console_line("to the sink");
    set_console_sink({});
    EXPECT_EQ(got, "to the sink\n");
    captured_console out;
    console_line("captured");
    EXPECT_EQ(got, "to the sink\n");
    EXPECT_EQ(out.take(), "captured\n");
}
