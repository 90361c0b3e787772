#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/constants.h"
#include "support/match_fixture.h"

// The administrator's "set clock" and "set period" store any int32; the clock ticking on
// from there must neither wrap nor overflow (the suite runs under UBSan, which would stop
// at the overflow), and the match must go on.

namespace {

using match_clock_extremes = match_test;

constexpr int32_t MOST = std::numeric_limits<int32_t>::max();
constexpr int32_t LEAST = std::numeric_limits<int32_t>::min();

TEST_F(match_clock_extremes, ClockAtEitherEndOfTheRangeStopsThereAndEndsTheRound)
{
    struct row {
        int32_t clock;
        int32_t step;
    };
    for (const row& r : {row{LEAST, -1}, row{MOST, 1}, row{LEAST + 1, -5}}) {
        SCOPED_TRACE(r.clock);
        engine.reset_clock();
        engine.game_state = GAME_STATE_NONE;
        engine.game_round = 0;
        engine.game_clock = r.clock;
        engine.clock_step = r.step;
        tick();
        EXPECT_EQ(engine.game_clock, r.step < 0 ? LEAST : MOST);
        EXPECT_EQ(engine.game_state, GAME_STATE_ROUND_OVER);
    }
}

TEST_F(match_clock_extremes, LastPossiblePeriodStaysTheLastAfterItsIntermission)
{
    add_team();
    add_team(); // level at 0: no winner, so the intermission leads into the next round
    engine.reset_clock();
    engine.game_round = MOST;
    engine.game_state = GAME_STATE_ROUND_OVER;
    engine.game_pause_time = 1;
    tick();
    EXPECT_EQ(engine.game_round, MOST);
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
}

} // namespace
