#pragma once
#include <cstdint>

namespace AngelScript {
class asIScriptContext;
}

// Bounds the running time of one script call. AngelScript calls the context's line
// callback before every statement; reading the clock there would make scripts several
// times slower, so the callback only counts down and looks at the clock once every
// CHECK_INTERVAL statements. A stuck loop therefore runs at most a few hundred statements
// past the limit before it is aborted. The callback still costs: a loop of small statements
// runs about 1.9 times slower with the limit than without (bench/script_bench.cpp); a mod
// spends most of its time in engine calls, where the limit costs nothing.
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
