#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "app/sound_instance.h"
#include "common/clock.h"
#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"
#include "objects/skater_fidelity.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"
#include "support/quiet_stdout.h"

// One processing pass of skaters on a rink with a puck: every skater performed, then
// one physics step. Each pass is timed on its own in this thread's CPU time; the report
// gives the median and the 99th percentile in milliseconds, the largest island seen and
// how many steps left the full stepper.

namespace {

// Second argument of each scene: how a step too costly for the full stepper is taken.
constexpr int64_t STEPPING_KEPT = 0;         // split: every contact between two skaters cut
constexpr int64_t STEPPING_FULL = 1;         // the full stepper on every step, whatever it costs
constexpr int64_t STEPPING_ITERATIVE = 2;    // the iterative stepper for the whole step
constexpr int64_t STEPPING_OTHER_MOTION = 3; // split, each side against the other's own motion
constexpr int64_t STEPPING_JOINED = 4;       // split, skaters joined while within the row limit

class skater_scene {
public:
    skater_scene()
    {
        quiet_stdout quiet;
        game = new game_instance();
        ::game = game;
        game->start_headless();
        build_rink();
    }

    ~skater_scene()
    {
        quiet_stdout quiet;
        game->stop_headless();
        delete game;
        ::game = nullptr;
    }

    physics_instance& physics() { return *game->physics; }
    engine_instance& engine() { return *game->engine; }

    player* add_skater(float x, float z, float yaw)
    {
        quiet_stdout quiet;
        client* owner = engine().create_client();
        player* skater = engine().create_player();
        skater->_client = owner;
        owner->_player = skater;
        skater->handedness = owner->id % 2 ? -1.0f : 1.0f;
        skater->initialize(x, skater->body_radius, z, yaw);
        return skater;
    }

    void pass()
    {
        engine().process_players();
        engine().process_active_objects();
        physics().process();
        engine().guard_players_after_step();
        engine().guard_active_objects();
        // Sounds are game actions the loop would apply and drop right after the pass.
        for (game_action* action : engine().game_actions) delete action;
        engine().game_actions.clear();
        clock.advance(8);
    }

    void full_steps_only()
    {
        physics().full_step_max_rows = INT32_MAX;
        physics().full_step_max_row_cubes = 1e300;
    }

    // The ways of taking a step too costly for the full stepper, as measured.
    void set_stepping(int64_t choice)
    {
        switch (choice) {
        case STEPPING_FULL:
            full_steps_only();
            break;
        case STEPPING_ITERATIVE:
            physics().scrum = scrum_stepping::iterative;
            break;
        case STEPPING_OTHER_MOTION:
            physics().scrum = scrum_stepping::split_other_motion;
            break;
        case STEPPING_JOINED:
            physics().scrum_join_rows = PHYSICS_FULL_STEP_MAX_ROWS;
            break;
        default:
            break;
        }
    }

    active_object* puck = nullptr;

private:
    game_instance* game = nullptr;
    fake_clock clock{1000};

    // The default mod's rink (ice, rounded boards and glass, two nets) and its puck at
    // centre ice, as a faceoff leaves them.
    void build_rink()
    {
        std::string mod = std::string(QUELLITH_SOURCE_DIR) + "/data/mods/default/mod.as";
        game->scripting->load_script(mod.c_str());
        game->scripting->run_void_function("void _initialize()");
        puck = engine().create_active_puck(0, 3, 0, 2, 2, 0.02f);
    }
};

// Inputs that keep a skater busy near its home: out and back, turning both ways, the
// stick sweeping and lifting, a crouch now and then.
void drive(player& skater, int tick, int phase)
{
    int t = tick + phase * 37;
    int leg = (t / 120) % 4;
    skater.movement_state = leg < 2 ? MOVEMENT_STATE_FORWARD : MOVEMENT_STATE_BACKWARD;
    if (leg == 1 && (t % 120) > 90) skater.movement_state = MOVEMENT_STATE_STOPPED;
    skater.turning_state = static_cast<uint8_t>((t / 60) % 3);
    skater.leg_state = (t % 400) > 380 ? LEG_STATE_CROUCH : LEG_STATE_NONE;
    skater.stick_yaw = std::sin(0.05f * static_cast<float>(t));
    skater.stick_pitch = 0.4f * std::sin(0.013f * static_cast<float>(t));
    skater.body_yaw = 0.3f * std::sin(0.02f * static_cast<float>(t));
    skater.blade_angle = std::sin(0.007f * static_cast<float>(t));
}

struct pass_times {
    std::vector<double> total_ms;
    std::vector<double> perform_ms;
    int32_t largest_rows = 0;
    double worst_gap = 0;
    double worst_blade = 0;
    int blade_passes_over_100 = 0;

    void report(benchmark::State& state, const physics_instance& physics, int64_t quick_before) const
    {
        auto percentile = [](std::vector<double> values, double q) {
            std::sort(values.begin(), values.end());
            size_t at = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
            return values[at];
        };
        state.counters["median_ms"] = percentile(total_ms, 0.5);
        state.counters["p99_ms"] = percentile(total_ms, 0.99);
        state.counters["max_ms"] = percentile(total_ms, 1.0);
        state.counters["perform_median_ms"] = percentile(perform_ms, 0.5);
        state.counters["largest_island_rows"] = largest_rows;
        state.counters["quick_steps"] = static_cast<double>(physics.quick_steps - quick_before);
        state.counters["split_steps"] = static_cast<double>(physics.split_steps);
        state.counters["worst_ball_gap"] = worst_gap;
        state.counters["worst_blade_distance"] = worst_blade;
        state.counters["blade_over_100_passes"] = blade_passes_over_100;
    }
};

// This thread's CPU time: the machine is shared, and time spent waiting for a core while
// another process runs says nothing about the pass.
double thread_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Sticks busy in a scrum: still skating in with the blade low, sweeping, lifting a little
// and turning it, each skater at its own phase.
void sweep(player& skater, int tick, int phase)
{
    auto t = static_cast<float>(tick + phase * 37);
    skater.stick_yaw = std::sin(0.05f * t);
    skater.stick_pitch = 0.5f * std::sin(0.013f * t) - 0.3f;
    skater.blade_angle = std::sin(0.007f * t);
}

void timed_passes(benchmark::State& state, skater_scene& scene, const std::vector<player*>& skaters, bool keep_driving,
                  bool sweeping = false)
{
    pass_times times;
    int64_t quick_before = scene.physics().quick_steps;
    int tick = 0;
    for (auto _ : state) {
        if (keep_driving)
            for (size_t i = 0; i < skaters.size(); ++i) drive(*skaters[i], tick, static_cast<int>(i));
        if (sweeping)
            for (size_t i = 0; i < skaters.size(); ++i) sweep(*skaters[i], tick, static_cast<int>(i));
        double start = thread_ms();
        scene.engine().process_players();
        double performed = thread_ms();
        scene.engine().process_active_objects();
        scene.physics().process();
        scene.engine().guard_players_after_step();
        scene.engine().guard_active_objects();
        double stepped = thread_ms();
        times.total_ms.push_back(stepped - start);
        times.perform_ms.push_back(performed - start);
        times.largest_rows = std::max(times.largest_rows, scene.physics().islands.largest_rows);
        // Read after the clock stops: fidelity, not cost.
        times.worst_gap = std::max(times.worst_gap, worst_ball_gap(scene.physics()));
        double blade = worst_blade_distance(skaters);
        times.worst_blade = std::max(times.worst_blade, blade);
        times.blade_passes_over_100 += blade > 100;
        for (game_action* action : scene.engine().game_actions) delete action;
        scene.engine().game_actions.clear();
        ++tick;
    }
    times.report(state, scene.physics(), quick_before);
}

// (a) Skaters spread over the ice, each skating about its own spot.
void BM_SpreadSkaters(benchmark::State& state)
{
    skater_scene scene;
    int count = static_cast<int>(state.range(0));
    if (state.range(1)) scene.full_steps_only();
    std::vector<player*> skaters;
    // Four across and up to eight deep, 140 units apart, inside the rounded corners.
    for (int i = 0; i < count; ++i) {
        float x = -210 + 140 * static_cast<float>(i % 4);
        float z = -490 + 140 * static_cast<float>(i / 4);
        skaters.push_back(scene.add_skater(x, z, 0));
    }
    for (int i = 0; i < 60; ++i) scene.pass(); // land on the ice
    timed_passes(state, scene, skaters, true);
}

// (b) Skaters closing in on the puck from all sides: bodies pressed together, sticks on
// the puck, one island.
void BM_PuckScrum(benchmark::State& state)
{
    skater_scene scene;
    int count = static_cast<int>(state.range(0));
    scene.set_stepping(state.range(1));
    std::vector<player*> skaters;
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        // Facing the puck from 60 units out: the yaw turns +z towards the centre.
        skaters.push_back(scene.add_skater(-60 * std::sin(angle), -60 * std::cos(angle), angle));
    }
    for (int i = 0; i < 60; ++i) scene.pass();
    for (player* skater : skaters) {
        skater->movement_state = MOVEMENT_STATE_FORWARD;
        skater->stick_pitch = -0.5f; // blade pressed on the ice
    }
    for (int i = 0; i < 150; ++i) scene.pass(); // close in
    timed_passes(state, scene, skaters, false, true);
}

} // namespace

// Second argument: the stepping (STEPPING_*), to show what each way costs and how it holds.
BENCHMARK(BM_SpreadSkaters)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({32, 0})
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuckScrum)
    ->ArgsProduct({{2, 4, 6, 10}, {STEPPING_KEPT, STEPPING_ITERATIVE, STEPPING_OTHER_MOTION, STEPPING_JOINED}})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuckScrum)->ArgsProduct({{2, 4, 6, 10}, {STEPPING_FULL}})->Iterations(1000)->Unit(benchmark::kMillisecond);
