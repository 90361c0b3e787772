#include <cstdio>

#include <benchmark/benchmark.h>

#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"
#include "support/quiet_stdout.h"

// The world state of one tick: every skater's three poses read from the physics world,
// the message built and handed to ENet (a listening host, no peers), for a match-sized
// set of skaters. Run: build/release/quellith_bench --benchmark_filter=world_state
// (Release, 2-core dev machine: about 1.6 us CPU for 10 skaters, 5.5 us for 32.)

namespace {

class broadcast_scene {
public:
    explicit broadcast_scene(int skaters)
    {
        quiet_stdout quiet;
        game = new game_instance();
        ::game = game;
        game->start_headless();
        engine().port = 0;
        engine().server_initialize();
        for (int i = 0; i < skaters; ++i) {
            client* owner = engine().create_client();
            player* skater = engine().create_player();
            skater->_client = owner;
            owner->_player = skater;
            skater->initialize(static_cast<float>(i * 40), skater->body_radius, 0, 0);
        }
    }

    ~broadcast_scene()
    {
        quiet_stdout quiet;
        engine_instance& e = engine();
        for (client* participant : e.clients) participant->_player = nullptr;
        unload_all(e.players);
        unload_all(e.clients);
        e.server_deinitialize();
        delete game->engine;
        game->engine = nullptr;
        game->scripting->deinitialize();
        game->physics->deinitialize();
        delete game;
        ::game = nullptr;
    }

    engine_instance& engine() { return *game->engine; }
    fake_clock clock{0};

private:
    game_instance* game = nullptr;
};

void world_state(benchmark::State& state)
{
    broadcast_scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.clock.advance(34);
        scene.engine().server_send_update();
    }
    state.SetLabel(std::to_string(state.range(0)) + " skaters");
}

} // namespace

BENCHMARK(world_state)->Arg(10)->Arg(32)->Unit(benchmark::kMicrosecond);
