#pragma once
#include <cstdint>

namespace AngelScript {
class asIScriptContext;
}

// Bounds the running time of one script call. AngelScript calls the context's line
// callback at every line cue; the host builds scripts with cues only where loops turn
// (asEP_BUILD_WITHOUT_LINE_CUES), which is exactly where a call can get stuck, and the
// callback only counts down, looking at the clock once every CHECK_INTERVAL cues. A stuck
// loop runs at most a few hundred more turns after the limit before it is aborted; runaway
// recursion is caught by the call-stack limit instead. Cost on a loop of small statements
// (bench/script_bench.cpp): about 30% more time with the limit than without.
class script_time_limit {
public:
    static constexpr int32_t CHECK_INTERVAL = 500;

    // Counts from start_ms (process clock); a limit of 0 or less means no limit (nothing
    // is installed).
    script_time_limit(AngelScript::asIScriptContext& context, int32_t start_ms, int32_t limit_ms);

    bool expired() const { return ran_out; }

private:
    static void line_callback(AngelScript::asIScriptContext* context, void* self);

    int32_t start_ms;
    int32_t limit_ms;
    int32_t statements_until_check = CHECK_INTERVAL;
    bool ran_out = false;
};
