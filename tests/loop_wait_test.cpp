/*
 * Checks engine_instance::milliseconds_until_due against three cadences: a clock tick 1000 ms
 * after last_clock_tick, a processing pass process_interval ms after last_process_time, and a
 * broadcast 1000 / tick_rate ms after last_update_time. The expected result is the smallest
 * remaining wait, or 0 once one of them is overdue.
 */
#include <gtest/gtest.h>

#include "common/clock.h"
#include "engine/engine_instance.h"
#include "support/test_game.h"

// The waiting loop must wake for whichever cadence comes first, never later.
TEST(loop_wait, WakesForTheEarliestCadence)
{
    // Each since_* field is how many milliseconds before now (50000) that event last happened; in
    // the 255 Hz row the broadcast gap is 1000 / 255 = 3, below the pass's 8 and the clock's 900.
    struct wait_case {
        const char* what;
        int32_t since_clock_tick;
        int32_t since_pass;
        int32_t since_broadcast;
        uint8_t tick_rate;
        int32_t expected;
    };
    const wait_case cases[] = {
        {"pass due in 5 ms", 100, 3, 0, 30, 5},
        {"pass overdue", 100, 20, 0, 30, 0},
        {"broadcast before the pass (30 Hz: 33 ms)", 100, 0, 31, 30, 2},
        {"clock tick before the pass", 998, 0, 0, 30, 2},
        {"tick rate 0 sends nothing and divides by nothing", 100, 4, 0, 0, 4},
        {"255 Hz broadcasts every 3 ms", 100, 0, 0, 255, 3},
    };
    for (const wait_case& c : cases) {
        test_game g;
        fake_clock clock(50000);
        engine_instance& e = g.engine();
        e.process_interval = 8.0f;
        e.last_clock_tick = 50000 - c.since_clock_tick;
        e.last_process_time = 50000 - c.since_pass;
        e.last_update_time = 50000 - c.since_broadcast;
        e.tick_rate = c.tick_rate;
        EXPECT_EQ(e.milliseconds_until_due(50000), c.expected) << c.what;
    }
}

// Around the wrap of the millisecond clock the deadlines still come out small.
TEST(loop_wait, DeadlinesSurviveTheClockWrap)
{
    test_game g;
    fake_clock clock(INT32_MIN + 2);
    engine_instance& e = g.engine();
    e.process_interval = 8.0f;
    e.tick_rate = 30;
    // From INT32_MAX - 10 to INT32_MIN + 2 is 13 ms, so the clock is due in 987 and the broadcast
    // in 20; the pass, just run, is due in 8, the smallest.
    e.last_clock_tick = INT32_MAX - 10;
    e.last_update_time = INT32_MAX - 10;
    e.last_process_time = INT32_MIN + 2;
    EXPECT_EQ(e.milliseconds_until_due(INT32_MIN + 2), 8);
}
