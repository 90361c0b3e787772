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

TEST(loop, ThrottleRunsAtMostOnePassPerInterval)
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

TEST(loop, LatePassIsNotMadeUp)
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

// Hours into a run the clock no longer fits a float exactly; the cadence must not drift.
TEST(loop, ThrottleHoldsItsCadenceAfterDaysOfUptime)
{
    test_game g;
    const int32_t three_days = 3 * 24 * 3600 * 1000 + 5; // far past a float's exact range
    fake_clock clock(three_days);
    engine_instance& e = g.engine();
    e.process_interval = 8.0f;
    e.last_clock_tick = three_days;
    ASSERT_TRUE(pass_ran(e));
    for (int32_t step = 1; step < 8; ++step) {
        clock.advance(1);
        EXPECT_FALSE(pass_ran(e)) << step << " ms after the pass";
    }
    clock.advance(1);
    EXPECT_TRUE(pass_ran(e));
}
