/*
 * Times the physics side of a match on a scene built directly in a physics_instance, without the
 * engine or scripts. match_scene builds the ice, boards, walls, nets, a puck and the number of
 * jointed skaters given as the benchmark argument, and tears the physics down when it goes out of
 * scope. Each benchmark first runs 200 untimed process() calls so bodies can settle, then times
 * either a whole process(), only dWorldStep on the world, or only the collision pass.
 */
#include <cmath>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "physics/physics_instance.h"
#include "support/quiet_stdout.h"

namespace {

// A match-sized scene: the ice, boards, boundary walls, two nets with goal sensors, a
// puck, and skaters approximated as chains of jointed bodies with a stick blade.
class match_scene {
public:
    explicit match_scene(int skaters)
    {
        {
            // Only initialize() is silenced; the scene is built after this block closes.
            quiet_stdout quiet;
            physics.initialize();
        }

        physics_object* ice = physics.create_plane(0, 1, 0, 0);
        ice->set_space(physics.space_ground);
        ice->collision_group = COLLISION_GROUP_GROUND;
        // Sixty cubes sit on an ellipse with half-axes 60 in x and 30 in z, the angle stepping by
        // 2π/60, so i=15 lands at (0, 30).
        for (int i = 0; i < 60; ++i) { // rounded boards
            float angle = static_cast<float>(i) * 6.2831853f / 60;
            place(physics.create_cube(60 * std::cos(angle), 2, 30 * std::sin(angle), 6, 4, 1, 0),
                  physics.space_environment, COLLISION_GROUP_ENVIRONMENT, 1);
        }
        // Two walls go at x=±70 and two at z=±40, all sharing the group id -1.
        for (int i = 0; i < 4; ++i)
            place(physics.create_cube(i < 2 ? (i ? 70.f : -70.f) : 0, 10, i >= 2 ? (i == 3 ? 40.f : -40.f) : 0, 140, 20,
                                      1, 0),
                  physics.space_boundary, COLLISION_GROUP_BOUNDARY, -1);
        for (int net = 0; net < 2; ++net) {
            float x = net ? 50.f : -50.f;
            // Each net is five thin cylinders at z = -2 to 2 plus a goal cube; net 0 at x=-50
            // takes id 1, net 1 at x=50 takes id 2.
            for (int piece = 0; piece < 5; ++piece)
                place(physics.create_cylinder(x, 1, -2.f + piece, 0.1f, 2, 0), physics.space_nets, COLLISION_GROUP_NETS,
                      net + 1);
            place(physics.create_cube(x, 1, 0, 1, 2, 4, 0), physics.space_goals, COLLISION_GROUP_GOALS, net + 1);
        }
        puck = physics.create_cylinder(0, 0.1f, 0, 0.5f, 0.2f, 0.17f);
        place(puck, physics.space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1);

        // Skaters stand 8 apart from x=-40, so skater 3 is at x=-16; their group ids start at 1.
        for (int s = 0; s < skaters; ++s) add_skater(s, -40.f + 8.f * static_cast<float>(s));
    }

    ~match_scene()
    {
        quiet_stdout quiet;
        physics.deinitialize();
    }

    physics_instance physics;
    physics_object* puck = nullptr;

private:
    static void place(physics_object* object, dSpaceID space, int32_t group, int32_t id)
    {
        object->set_space(space);
        object->collision_group = group;
        object->collision_group_id = id;
    }

    // Twelve parts in a column, each held to the one below by a ball joint and a stiff
    // Euler motor, the lowest on the ice; a blade hangs off the top part.
    void add_skater(int id, float x)
    {
        physics_object* previous = nullptr;
        for (int part = 0; part < 12; ++part) {
            // Parts are 0.55 apart, from y=0.25 up to 6.3 for part 11; the ball offset of -0.275
            // below is half that spacing.
            float y = 0.25f + 0.55f * static_cast<float>(part);
            physics_object* body = physics.create_cube(x, y, 0, 0.8f, 0.5f, 0.8f, 1);
            place(body, physics.space_players, COLLISION_GROUP_PLAYER, id + 1);
            if (previous) {
                physics.create_ball(0, -0.275f, 0, body, previous);
                hold(physics.create_amotor(body, previous));
            }
            previous = body;
        }
        physics_object* blade = physics.create_cube(x + 1, 0.1f, 0, 1, 0.2f, 0.1f, 0.3f);
        place(blade, physics.space_player_tools, COLLISION_GROUP_PLAYER_TOOL, id + 1);
        // The blade is tied to the top part, the last value of previous, at an offset of half its
        // length.
        physics.create_ball(-0.5f, 0, 0, blade, previous);
        hold(physics.create_amotor(blade, previous));
    }

    static void hold(physics_joint* motor)
    {
        // Relative modes 1 and 2 tie the first axis to the first body and the third to the second,
        // as ODE's Euler mode takes them.
        dJointSetAMotorAxis(motor->joint, 0, 1, 1, 0, 0);
        dJointSetAMotorAxis(motor->joint, 2, 2, 0, 0, 1);
        // A target velocity of zero with up to 1e5 force on each axis makes the motor resist any
        // relative rotation.
        for (int axis : {dParamFMax, dParamFMax2, dParamFMax3}) dJointSetAMotorParam(motor->joint, axis, 1e5);
        for (int axis : {dParamVel, dParamVel2, dParamVel3}) dJointSetAMotorParam(motor->joint, axis, 0);
    }
};

void BM_physics_process(benchmark::State& state)
{
    match_scene scene(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 200; ++warm) scene.physics.process();
    for (auto _ : state) scene.physics.process();
    state.counters["objects"] = static_cast<double>(scene.physics.objects.size());
}
BENCHMARK(BM_physics_process)->Arg(0)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

// The step's own cost, with and without releasing the stepper's working memory first,
// to see what that release costs per step.
void BM_world_step(benchmark::State& state)
{
    bool release_memory = state.range(1) != 0;
    match_scene scene(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 200; ++warm) scene.physics.process();
    for (auto _ : state) {
        // Releasing the working memory makes the next dWorldStep allocate it again; that cost is
        // what {10, 1} adds over {10, 0}.
        if (release_memory) dWorldCleanupWorkingMemory(scene.physics.world);
        dWorldStep(scene.physics.world, STEP_SIZE);
    }
}
BENCHMARK(BM_world_step)->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMicrosecond);

void BM_collisions_tick(benchmark::State& state)
{
    match_scene scene(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 200; ++warm) scene.physics.process();
    for (auto _ : state) {
        // The lists are cleared each time so they hold only this tick's collisions rather than
        // growing.
        for (physics_object* object : scene.physics.objects) {
            object->first_collisions.clear();
            object->second_collisions.clear();
        }
        scene.physics.collisions_tick();
        // The contact group is emptied so each timed tick starts from an empty one, since no step
        // follows here.
        dJointGroupEmpty(scene.physics.contact_group);
    }
}
BENCHMARK(BM_collisions_tick)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
