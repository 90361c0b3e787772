// The engine loop, spinning between passes or waiting for its next cadence, measured in
// one run on the same server: the CPU share of the loop's thread, and how late each
// processing pass starts against the schedule of one pass 8 ms after the previous one.
// Run: quellith_bench --benchmark_filter=Loop
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/team.h"
#include "objects/bot.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"
#include "support/measured_server.h"
#include "support/quiet_stdout.h"

namespace {

using steady = std::chrono::steady_clock;

double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Turns the loop for `duration` as the engine's run() does, spinning or waiting.
void measure_loop(benchmark::State& state, bool waiting)
{
    const int bot_count = static_cast<int>(state.range(0));
    const auto duration = std::chrono::seconds(3);
    quiet_stdout quiet;
    measured_server server(bot_count);
    engine_instance& e = server.engine();

    std::vector<double> lateness_ms;
    double cpu_share = 0.0;
    double wall = 0.0;
    double longest_pass_ms = 0.0;
    for (auto _ : state) {
        lateness_ms.clear();
        const double cpu_start = thread_cpu_seconds();
        const steady::time_point start = steady::now();
        while (steady::now() - start < duration) {
            const int32_t previous_pass = e.last_process_time;
            const steady::time_point before = steady::now();
            e.loop_iteration();
            if (e.last_process_time != previous_pass) {
                // The whole iteration that ran the pass: the pass, the game actions, the network.
                const double took = std::chrono::duration<double, std::milli>(steady::now() - before).count();
                longest_pass_ms = std::max(longest_pass_ms, took);
                const auto due = process_clock::real_instant_of(previous_pass + 8);
                if (due) lateness_ms.push_back(std::chrono::duration<double, std::milli>(before - *due).count());
            }
            if (waiting) e.wait_until_due();
        }
        wall = std::chrono::duration<double>(steady::now() - start).count();
        cpu_share = 100.0 * (thread_cpu_seconds() - cpu_start) / wall;
    }
    // The first pass has no schedule to keep.
    if (!lateness_ms.empty()) lateness_ms.erase(lateness_ms.begin());
    state.counters["cpu_percent"] = cpu_share;
    state.counters["passes_per_s"] = static_cast<double>(lateness_ms.size()) / wall;
    state.counters["longest_pass_ms"] = longest_pass_ms;
    state.counters["late_p50_ms"] = std::max(0.0, percentile(lateness_ms, 0.5));
    state.counters["late_p99_ms"] = std::max(0.0, percentile(lateness_ms, 0.99));
}

void BM_LoopPolling(benchmark::State& state)
{
    measure_loop(state, false);
}
void BM_LoopWaiting(benchmark::State& state)
{
    measure_loop(state, true);
}

} // namespace

// Idle (no bots), with bots playing, and with a full rink of 32 bots (the default mod's
// twelve places filled, the rest waiting for one); each runs for three seconds of wall time.
BENCHMARK(BM_LoopPolling)->Arg(0)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopWaiting)->Arg(0)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
