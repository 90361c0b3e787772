#include <cstdio>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "scripting/scripting_instance.h"
#include "support/quiet_stdout.h"

namespace {

// Script-bound work: a tight loop of small statements, the worst case for a per-statement
// line callback (a real mod spends more of its time in engine calls).
constexpr const char* HEAVY_SCRIPT = R"(
int work(int n)
{
    int sum = 0;
    for (int i = 0; i < n; i++) {
        sum += i % 7;
        if ((i & 1023) == 0) sum ^= i;
    }
    return sum;
}

void heavy()
{
    if (work(200000) == -1) print("never\n");
}
)";

// One call of 200,000 loop iterations, with the time limit (arg 1) or without it (arg 0).
void BM_script_heavy_call(benchmark::State& state)
{
    quiet_stdout quiet;
    std::filesystem::path file = std::filesystem::temp_directory_path() / "quellith_script_bench.as";
    std::ofstream(file) << HEAVY_SCRIPT;

    game_instance owner;
    scripting_instance host;
    host.game = &owner;
    host.initialize();
    host.load_script(file.string().c_str());
    host.call_time_limit_ms = state.range(0) ? SCRIPT_CALL_TIME_LIMIT_MS : 0;

    for (auto _ : state) host.run_void_function("void heavy()");

    host.deinitialize();
    std::filesystem::remove(file);
    state.SetLabel(state.range(0) ? "time limit" : "no limit");
}
BENCHMARK(BM_script_heavy_call)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
