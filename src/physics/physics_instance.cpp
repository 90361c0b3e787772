#include "physics/physics_instance.h"

#include <iterator>
#include <string>
#include <tuple>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/metrics.h"
#include "engine/registry.h"
#include "physics/ode_messages.h"
#include "physics/physics_arguments.h"

// Contacts may correct penetration this fast (world units per second, before scaling).
static constexpr dReal PHYSICS_CONTACT_MAX_CORRECTING_VEL = 10016;
static constexpr dReal PHYSICS_CONTACT_SURFACE_LAYER = 0.0001;

physics_instance::~physics_instance()
{
    // The ODE world and its library state must not outlive their owner.
    if (initialized) deinitialize();
}

bool physics_instance::client_mode() const
{
    return game && game->network_type > 0;
}

void physics_instance::initialize()
{
    if (initialized) return;
    console_line("===============================");
    console_line("Initializing Physics...");
    console_line("===============================");

    // Failures inside ODE are reported in our words before ODE ends the process.
    route_ode_messages_to_console();
    if (!dInitODE2(0)) {
        console_line("Physics could not be started: the physics library failed to initialise");
        return;
    }
    if (!dAllocateODEDataForThread(dAllocateMaskAll)) {
        console_line("Physics could not be started: the physics library has no memory for this thread");
        dCloseODE();
        return;
    }

    world = dWorldCreate();
    dSpaceID* spaces[] = {&space_default,         &space_ground,  &space_boundary,     &space_ground_stick,
                          &space_environment,     &space_players, &space_player_tools, &space_active_objects,
                          &space_generic_objects, &space_nets,    &space_goals,        &space_triggers};
    static_assert(std::size(spaces) == std::tuple_size_v<decltype(created_spaces)>);
    for (size_t i = 0; i < created_spaces.size(); ++i) {
        created_spaces[i] = dSimpleSpaceCreate(nullptr);
        // Objects own their geometries: destroying a space must never destroy one.
        dSpaceSetCleanup(created_spaces[i], 0);
        *spaces[i] = created_spaces[i];
    }
    contact_group = dJointGroupCreate(0);

    int32_t network_type = game ? game->network_type : 0;
    console_line(std::to_string(network_type));
    if (network_type > 0)
        set_gravity(0, 0, 0);
    else
        set_gravity(gravity_x, gravity_y, gravity_z);

    dWorldSetAutoDisableFlag(world, 0);
    dWorldSetLinearDamping(world, 0);
    dWorldSetAngularDamping(world, 0);
    dWorldSetContactMaxCorrectingVel(world, STEP_MULTIPLIER * PHYSICS_CONTACT_MAX_CORRECTING_VEL);
    dWorldSetContactSurfaceLayer(world, PHYSICS_CONTACT_SURFACE_LAYER);

    default_material = create_material();
    initialized = true;
}

void physics_instance::set_gravity(float x, float y, float z)
{
    if (!physics_all_finite({x, y, z})) {
        console_line("Physics: " + physics_call_text("set_gravity", {x, y, z}) + " ignored: gravity must be finite");
        return;
    }
    gravity_x = x;
    gravity_y = y;
    gravity_z = z;
    if (world) dWorldSetGravity(world, x * STEP_MULTIPLIER, y * STEP_MULTIPLIER, z * STEP_MULTIPLIER);
}

void physics_instance::process()
{
    if (!initialized) return;
    const int64_t started_us = process_clock::now_us();
    dWorldCleanupWorkingMemory(world);

    if (!client_mode()) {
        // Last step's records go; the lists keep their capacity for this step's contacts.
        for (physics_object* object : objects) {
            object->first_collisions.clear();
            object->second_collisions.clear();
            dGeomSetData(object->geom, object);
        }
        body_contacts.clear();
        collisions_tick();
    }

    // The islands are known only once this step's contacts exist.
    islands.measure(objects);
    auto too_costly = [this] {
        return islands.largest_rows > full_step_max_rows || islands.row_cubes > full_step_max_row_cubes;
    };
    last_step_split = false;
    if (too_costly() && scrum != scrum_stepping::iterative) {
        int32_t split = split_oversized_islands(scrum_join_rows);
        islands.measure(objects);
        // Joining counts rows ahead of the contacts still to come, so a joined island can
        // end up over the limit: then every contact between two groups there is split.
        if (too_costly()) {
            split += split_oversized_islands(0);
            islands.measure(objects);
        }
        if (split > 0) {
            last_step_split = true;
            ++split_steps;
            split_contacts += split;
        }
    }
    // Only a world whose skaters alone are beyond the full stepper's budget gets here.
    last_step_quick = too_costly();
    if (last_step_quick) {
        ++quick_steps;
        dWorldQuickStep(world, static_cast<dReal>(STEP_SIZE));
    } else {
        dWorldStep(world, static_cast<dReal>(STEP_SIZE));
    }
    dJointGroupEmpty(contact_group);
    const physics_stepping stepping = last_step_quick   ? physics_stepping::iterative
                                      : last_step_split ? physics_stepping::split
                                                        : physics_stepping::full;
    server_metrics_now().physics_step_finished(stepping, islands.largest_rows, process_clock::now_us() - started_us);
    // Copying poses to visuals is presentation work; no object has a visual on the server.
}

void physics_instance::unload_objects()
{
    unload_all(objects);
}

void physics_instance::deinitialize()
{
    if (!initialized) return;
    console_line("===============================");
    console_line("De-Initializing Physics...");
    console_line("===============================");

    unload_all(objects);
    unload_all(materials);
    unload_all(joints);
    default_material = nullptr;

    for (dSpaceID& space : created_spaces) {
        dSpaceDestroy(space);
        space = nullptr;
    }
    space_default = space_ground = space_boundary = space_ground_stick = space_environment = nullptr;
    space_players = space_player_tools = space_active_objects = space_generic_objects = nullptr;
    space_nets = space_goals = space_triggers = nullptr;
    dJointGroupEmpty(contact_group);
    dJointGroupDestroy(contact_group);
    contact_group = nullptr;
    dWorldDestroy(world);
    world = nullptr;
    dCloseODE();
    initialized = false;
}
