#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "physics/physics_instance.h"
#include "scripting/script_handle.h"
#include "scripting/scripting_instance.h"
#include "support/quiet_stdout.h"

// What a mod costs the server at its two heavy moments: building a large arena in
// _initialize() (which must fit the lifecycle limit), and keeping handles across the
// faceoffs of a server that runs for weeks (which must not grow the process).

namespace {

// A headless server-mode game running one mod from a temporary directory.
class mod_scene {
public:
    explicit mod_scene(const std::string& source)
    {
        quiet_stdout quiet;
        file = std::filesystem::temp_directory_path() / "quellith_mod_bench.as";
        std::ofstream(file) << source;
        game = new game_instance();
        ::game = game;
        game->start_headless();
        game->scripting->load_script(file.string().c_str());
    }

    ~mod_scene()
    {
        quiet_stdout quiet;
        game->stop_headless();
        delete game;
        ::game = nullptr;
        std::filesystem::remove(file);
    }

    mod_scene(const mod_scene&) = delete;
    mod_scene& operator=(const mod_scene&) = delete;

    game_instance* game = nullptr;

private:
    std::filesystem::path file;
};

// Dynamic props spread over a 100 x 100 grid above the ice, as an arena mod builds them.
std::string props_mod(int64_t count)
{
    return "void _initialize() {\n"
           "    for (int i = 0; i < " +
           std::to_string(count) +
           "; i++) {\n"
           "        game_object@ prop = _engine.create_game_cube(2, 2, 2, 1);\n"
           "        prop.set_position((i % 100) * 10 - 500, 20 + (i / 10000) * 10, ((i / 100) % 100) * 10 - 500);\n"
           "    }\n"
           "}\n";
}

// _initialize() building N dynamic props, under the lifecycle limit as the server runs
// it. Reports props per second and whether the call finished within the limit.
void BM_props_in_initialize(benchmark::State& state)
{
    int64_t count = state.range(0);
    bool within_limit = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<mod_scene>(props_mod(count));
        state.ResumeTiming();
        {
            quiet_stdout quiet;
            scene->game->scripting->run_void_function("void _initialize()");
        }
        state.PauseTiming(); // the mod's unloading is not part of the measure
        within_limit = within_limit && scene->game->scripting->last_outcome == script_call_outcome::completed &&
                       static_cast<int64_t>(scene->game->engine->game_objects.size()) == count;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["props_per_s"] =
        benchmark::Counter(static_cast<double>(count * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["within_limit"] = within_limit ? 1 : 0;
}
BENCHMARK(BM_props_in_initialize)->Arg(750)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident set size in kB (Linux), or 0 when it cannot be read.
long resident_kb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// A mod that keeps a puck, its physics object and the very first puck across every
// faceoff. Reports how the process grew over N faceoffs after the first hundred (which
// let allocator pools reach their working size), and the shells alive at the end.
void BM_faceoffs_with_kept_handles(benchmark::State& state)
{
    const char* source = "active_object@ first; active_object@ puck; physics_object@ body;\n"
                         "void _start_play() {\n"
                         "    @puck = _engine.create_active_puck(0, 1, 0, 1, 1, 1);\n"
                         "    @body = puck._physics_object;\n"
                         "    if (first is null) @first = puck;\n"
                         "}\n";
    long growth_kb = 0;
    int64_t shells = 0;
    for (auto _ : state) {
        mod_scene scene(source);
        quiet_stdout quiet;
        for (int i = 0; i < 100; ++i) scene.game->engine->start_play();
        long before = resident_kb();
        for (int64_t i = 0; i < state.range(0); ++i) scene.game->engine->start_play();
        growth_kb = resident_kb() - before;
        shells = script_shell::live_count();
    }
    state.counters["rss_growth_kB"] = static_cast<double>(growth_kb);
    state.counters["live_shells"] = static_cast<double>(shells);
}
BENCHMARK(BM_faceoffs_with_kept_handles)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
