// What the operator metrics cost a processing pass. On a rink of the default mod with
// `bots` bots, passes run on a hand-driven clock (one pass per 8 ms step) and are timed in
// this thread's CPU time; then the metric updates one pass makes (the clock readings
// around the pass and the physics step, the lateness, a world state and a host send, two
// script calls, the gauges of who is connected and of the match) are repeated on their
// own on the same engine. The report gives both and the share of the one in the other.
// Run: quellith_bench --benchmark_filter=Metrics
#include <chrono>
#include <ctime>
#include <string>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/metrics.h"
#include "engine/engine_instance.h"
#include "support/measured_server.h"
#include "support/quiet_stdout.h"

namespace {

double thread_cpu_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The default mod on a headless server in a scratch directory, with bots on the ice.
class bot_rink {
public:
    explicit bot_rink(int bot_count)
    {
        quiet_stdout quiet;
        game = new game_instance();
        game->start_headless();
        engine().load_mod();
        engine().reset_clock();
        engine().start_game();
        add_bots(engine(), bot_count);
    }

    ~bot_rink()
    {
        quiet_stdout quiet;
        game->stop_headless();
        delete game;
        game = nullptr;
    }

    bot_rink(const bot_rink&) = delete;
    bot_rink& operator=(const bot_rink&) = delete;

    engine_instance& engine() { return *game->engine; }

private:
    default_mod_dir work_dir;
};

// The metric updates of one pass, as the engine, the physics, the scripts and the host
// make them.
void metric_updates_of_one_pass(engine_instance& engine, server_metrics& metrics)
{
    const int32_t now = process_clock::now();
    const int64_t started = process_clock::now_us();
    metrics.pass_started(started, engine.pass_lateness_us(now, started));
    const int64_t step_started = process_clock::now_us();
    metrics.physics_step_finished(physics_stepping::full, 63, process_clock::now_us() - step_started);
    for (int call = 0; call < 2; ++call) {
        const int64_t call_started = process_clock::now_us();
        metrics.script_call_finished(process_clock::now_us() - call_started);
    }
    engine.publish_metrics();
    metrics.host_sending(process_clock::now_us());
    metrics.bytes_sent.add(1200);
    metrics.packets_sent.add(2);
    metrics.bytes_received.add(100);
    metrics.packets_received.add(2);
    metrics.world_state_queued(process_clock::now_us());
    metrics.pass_finished(process_clock::now_us());
}

void BM_MetricsShareOfAPass(benchmark::State& state)
{
    bot_rink rink(static_cast<int>(state.range(0)));
    engine_instance& engine = rink.engine();
    quiet_stdout quiet;
    fake_clock clock(1000);
    engine.last_process_time = 1;

    double pass_ns = 0.0;
    int64_t passes = 0;
    for (auto _ : state) {
        clock.advance(8);
        const double before = thread_cpu_ns();
        engine.loop_processing();
        pass_ns += thread_cpu_ns() - before;
        ++passes;
    }

    // The updates alone, many times over, on the engine as the passes left it.
    constexpr int REPEATS = 100000;
    server_metrics& metrics = server_metrics_now();
    const double before = thread_cpu_ns();
    for (int i = 0; i < REPEATS; ++i) {
        metric_updates_of_one_pass(engine, metrics);
        benchmark::ClobberMemory();
    }
    const double metrics_ns = (thread_cpu_ns() - before) / REPEATS;
    const double mean_pass_ns = pass_ns / static_cast<double>(passes);
    state.counters["pass_us"] = mean_pass_ns / 1000.0;
    state.counters["metrics_ns"] = metrics_ns;
    state.counters["metrics_percent"] = 100.0 * metrics_ns / mean_pass_ns;
}

} // namespace

// An idle rink (no bots: the cheapest pass, the largest share), and a full one.
BENCHMARK(BM_MetricsShareOfAPass)->Arg(0)->Arg(8)->Arg(32)->Iterations(1000)->Unit(benchmark::kMicrosecond);
