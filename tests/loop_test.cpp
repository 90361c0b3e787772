#include <gtest/gtest.h>

#include "common/clock.h"
#include "engine/engine_instance.h"
#include "support/test_game.h"

namespace {

// Runs one processing check and tells whether a pass ran.
bool pass_ran(engine_instance& e)
{
    int32_t before = e.last_process_time;
    e.loop_processing();
    return e.last_process_time != before;
}

} // namespace

TEST(Loop, ThrottleRunsAtMostOnePassPerInterval)
{
    test_game g;
    fake_clock clock(1000);
    engine_instance& e = g.engine();
    e.process_interval = 8.0f;
    e.last_clock_tick = 1000;

    ASSERT_TRUE(pass_ran(e));
    EXPECT_EQ(e.last_process_time, 1000);
    clock.advance(3);
    EXPECT_FALSE(pass_ran(e));
    clock.advance(3);
    EXPECT_FALSE(pass_ran(e));
    clock.advance(2); // 8 ms after the pass
    EXPECT_TRUE(pass_ran(e));
}

TEST(Loop, LatePassIsNotMadeUp)
{
    test_game g;
    fake_clock clock(500);
    engine_instance& e = g.engine();
    e.process_interval = 8.0f;
    e.last_clock_tick = 500;
    ASSERT_TRUE(pass_ran(e));

    clock.advance(100); // a stall
    EXPECT_TRUE(pass_ran(e));
    EXPECT_EQ(e.last_process_time, 600);
    EXPECT_FALSE(pass_ran(e)); // exactly one pass after the stall
    clock.advance(7);
    EXPECT_FALSE(pass_ran(e));
    clock.advance(1); // the next one is due 8 ms after the late pass
    EXPECT_TRUE(pass_ran(e));
    EXPECT_EQ(e.last_process_time, 608);
}
