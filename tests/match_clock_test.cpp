/*
 * Exercises the match clock. perform_clock ticks once a second, measured from the time of the
 * previous tick. The pause states count game_pause_time down while the game clock stands still. At
 * the end of a round the clock chooses between intermission, overtime and game over. The fixture's
 * tick(n) advances n clock seconds, and reset_clock leaves the game clock at 20, as the untouched
 * values here show. The round-end decision agrees with get_winning_team, which picks the winner.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "common/constants.h"
#include "support/match_fixture.h"

namespace {

using match_clock = match_test;

TEST_F(match_clock, TicksOnceForALateCallAndCountsTheNextSecondFromThatCall)
{
    engine.reset_clock();
    engine.game_state = GAME_STATE_NONE;

    // At 999 the first second is not complete, so the clock still shows 20.
    clock.set(999);
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 20);

    clock.set(1500);
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 19);
    // last_clock_tick takes the call's own time, 1500, not the 1000 at which the second fell due.
    EXPECT_EQ(engine.last_clock_tick, 1500);

    clock.set(2499); // 1000 ms after the tick, not after the missed second
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 19);
    clock.set(2500);
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 18);

    clock.set(60000); // a long stall is one tick, never made up
    engine.perform_clock();
    // A second call at the same time finds last_clock_tick already at 60000 and adds nothing, so
    // the clock moves from 18 to 17 only.
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 17);
}

TEST_F(match_clock, KeepsTickingWhenTheProcessClockWraps)
{
    clock.set(INT32_MAX - 499);
    engine.reset_clock();
    engine.game_state = GAME_STATE_NONE;
    // The test expects the elapsed time to be counted across the wrap as 999, so there is no tick
    // yet; one millisecond more makes 1000 and a tick.
    clock.set(INT32_MIN + 499); // 999 ms later
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 20);
    clock.set(INT32_MIN + 500);
    engine.perform_clock();
    EXPECT_EQ(engine.game_clock, 19);
}

TEST_F(match_clock, CompletePauseFreezesTheClockUntilResumed)
{
    engine.reset_clock();
    engine.game_clock = 12;
    engine.game_state = GAME_STATE_COMPLETE_PAUSE;
    engine.game_pause_time = 4;

    // During a complete pause an hour of ticks counts game_pause_time down to 0 and stops there,
    // yet the state is kept and the clock stays at 12.
    tick(3600);
    EXPECT_EQ(engine.game_state, GAME_STATE_COMPLETE_PAUSE);
    EXPECT_EQ(engine.game_clock, 12);
    EXPECT_EQ(engine.game_pause_time, 0);

    // What the administrator's resume does: the round goes on where it stopped.
    engine.game_state = GAME_STATE_NONE;
    engine.game_pause_time = 0;
    tick();
    EXPECT_EQ(engine.game_clock, 11);
}

TEST_F(match_clock, TimedPausesRunOutIntoPlay)
{
    engine.reset_clock();
    engine.game_clock = 10;

    engine.game_state = GAME_STATE_PAUSE;
    engine.game_pause_time = 3;
    // Two seconds leave 1 of the 3; the third brings the pause to 0 and returns to play, and a
    // timed pause never uses up clock time.
    tick(2);
    EXPECT_EQ(engine.game_state, GAME_STATE_PAUSE);
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_EQ(engine.game_clock, 10);

    // A faceoff also restarts play at the spawn points.
    add_marker_object();
    engine.game_state = GAME_STATE_FACEOFF;
    engine.game_pause_time = 5;
    // Four of the five seconds pass with no faceoff; it happens on the tick that ends the
    // countdown, together with the return to play.
    tick(4);
    EXPECT_FALSE(faceoff_happened());
    tick();
    EXPECT_TRUE(faceoff_happened());
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_EQ(engine.game_clock, 10);
}

TEST_F(match_clock, APauseWrittenBelowZeroEndsAtTheNextTick)
{
    engine.reset_clock();
    engine.game_state = GAME_STATE_PAUSE;
    // A negative pause counts as already run out: play resumes on the first tick and the value is
    // left at -5 instead of being counted further down.
    engine.game_pause_time = -5;
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_EQ(engine.game_pause_time, -5);
}

TEST_F(match_clock, UnknownStateLeavesEverythingAlone)
{
    engine.reset_clock();
    // State 42 matches no known state, so ticks change neither the state, the pause time nor the
    // clock.
    engine.game_state = 42;
    engine.game_pause_time = 3;
    tick(5);
    EXPECT_EQ(engine.game_state, 42);
    EXPECT_EQ(engine.game_pause_time, 3);
    EXPECT_EQ(engine.game_clock, 20);
}

TEST_F(match_clock, WinningTeamIsTheSingleStrictlyHighestPositiveScore)
{
    struct {
        const char* situation;
        std::vector<int32_t> scores;
        int winner; // index into the teams, -1 for none
    } cases[] = {
        {"tie for first", {2, 2}, -1},
        {"three teams, tie above a third", {3, 3, 1}, -1},
        {"nobody scored", {0, 0}, -1},
        {"negative scores never win", {-1, -3}, -1},
        {"unique leader first", {1, 0}, 0},
        {"unique leader later in the list", {0, 3, 2}, 1},
        {"tie behind a unique leader", {1, 4, 1}, 1},
        {"single team that scored", {5}, 0},
    };
    for (const auto& c : cases) {
        unload_all(engine.teams);
        for (int32_t score : c.scores) add_team()->score = score;
        // winner indexes engine.teams in the order add_team created them.
        team* expected = c.winner < 0 ? nullptr : engine.teams[static_cast<size_t>(c.winner)];
        // Only a score above 0 that no other team equals wins; a tie at the top, or a best score
        // of 0 or less, gives nullptr, as in 3:3:1 or -1:-3.
        EXPECT_EQ(engine.get_winning_team(), expected) << c.situation;
    }
}

// The end of the last regulation round and of an overtime round decide the game only with
// a unique leader; otherwise the intermission leads into (further) overtime.
TEST_F(match_clock, EndOfALateRoundDecidesOnlyWithAUniqueLeader)
{
    struct {
        const char* situation;
        int32_t round;
        std::vector<int32_t> scores;
        bool game_over;
    } cases[] = {
        {"2:2 after regulation", 3, {2, 2}, false},
        {"3:3:1 after regulation", 3, {3, 3, 1}, false},
        {"0:0 after regulation", 3, {0, 0}, false},
        {"leader after regulation", 3, {1, 0}, true},
        {"leader after a regulation round before the last", 2, {4, 0}, false},
        {"still tied after overtime", 4, {1, 1}, false},
        {"leader after the first overtime", 4, {1, 2}, true},
    };
    for (const auto& c : cases) {
        unload_all(engine.teams);
        for (int32_t score : c.scores) add_team()->score = score;
        // winning_team is cleared by hand because the previous case's drained game-over action may
        // have set it.
        engine.winning_team = nullptr;
        engine.reset_clock();
        engine.game_round = c.round;
        engine.game_state = GAME_STATE_NONE;
        // With one second left, the 1000 ms advance takes the clock to 0 and ends the round;
        // rounds 1 to 3 are regulation with 3 the last, and 4 and above are overtime.
        engine.game_clock = 1;

        clock.advance(1000);
        engine.perform_clock();
        // Both outcomes start a pause of intermission_time; game over differs only in the state
        // and in the queued action.
        EXPECT_EQ(engine.game_pause_time, engine.intermission_time) << c.situation;
        if (c.game_over) {
            EXPECT_EQ(engine.game_state, GAME_STATE_GAME_OVER) << c.situation;
            ASSERT_EQ(engine.game_actions.size(), 1u) << c.situation;
            const game_action& over = *engine.game_actions[0];
            EXPECT_EQ(over.type, GAME_ACTION_TYPE_GAME_OVER);
            EXPECT_EQ(over.values[0], engine.get_winning_team()->id) << c.situation;
            EXPECT_EQ(over.values[1], 0) << "no deciding goal when the clock decides";
            EXPECT_EQ(engine.winning_team, engine.get_winning_team());
        } else {
            EXPECT_EQ(engine.game_state, GAME_STATE_ROUND_OVER) << c.situation;
            EXPECT_TRUE(engine.game_actions.empty()) << c.situation;
            EXPECT_EQ(engine.winning_team, nullptr);
        }
        // Draining the queue here keeps a game-over action from this case out of the next case's
        // size check.
        engine.loop_game_actions();
    }
}

TEST_F(match_clock, ClockRunningUpToTheMaximumAlsoEndsTheRound)
{
    engine.reset_clock();
    engine.game_state = GAME_STATE_NONE;
    // With clock_step 1 the clock counts up: one tick reaches clock_maximum - 1 and play goes on,
    // and the next reaches the maximum and ends the round.
    engine.game_clock = engine.clock_maximum - 2;
    engine.clock_step = 1;
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_ROUND_OVER);
}

} // namespace
