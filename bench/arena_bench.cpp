#include <cstdio>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "objects/active_object.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"
#include "support/quiet_stdout.h"

// Active objects on the default mod's rink: one pass performs every puck (contacts with
// ice, boards, glass, nets) and takes one physics step. Pucks are spread over the ice and
// kept moving so they meet the walls and each other.

namespace {

class rink_scene {
public:
    explicit rink_scene(int pucks)
    {
        quiet_stdout quiet;
        previous_dir = std::filesystem::current_path();
        std::filesystem::current_path(QUELLITH_SOURCE_DIR); // the bundled data/mods/default
        game = new game_instance();
        ::game = game;
        game->start_headless();
        game->engine->load_mod(); // the rink, and the faceoff's puck at centre ice
        for (int i = 1; i < pucks; ++i) {
            float x = static_cast<float>((i * 37) % 500 - 250);
            float z = static_cast<float>((i * 91) % 1000 - 500);
            active_object* puck = game->engine->create_active_puck(x, 3, z, 2, 2, 0.02f);
            dBodySetLinearVel(puck->_physics_object->body, (i % 2 ? 1500 : -1500), 0, (i % 3 ? 900 : -900));
        }
    }

    ~rink_scene()
    {
        quiet_stdout quiet;
        game->engine->unload_mod();
        discard_actions();
        delete game->engine;
        game->engine = nullptr;
        game->scripting->deinitialize();
        game->physics->deinitialize();
        delete game;
        ::game = nullptr;
        std::filesystem::current_path(previous_dir);
    }

    void pass()
    {
        game->engine->process_active_objects();
        game->physics->process();
        game->engine->guard_active_objects();
        discard_actions();
    }

private:
    void discard_actions()
    {
        for (game_action* action : game->engine->game_actions) delete action;
        game->engine->game_actions.clear();
    }

    game_instance* game = nullptr;
    std::filesystem::path previous_dir;
};

void BM_active_object_pass(benchmark::State& state)
{
    rink_scene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) scene.pass(); // let the pucks land
    for (auto _ : state) scene.pass();
    state.SetLabel("pucks and one physics step on the default rink");
}
BENCHMARK(BM_active_object_pass)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
