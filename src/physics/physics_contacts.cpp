#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "physics/contact_rules.h"
#include "physics/physics_instance.h"

// Two static geometries (neighbouring board pieces, the pieces of one net) overlap for
// good: a contact between them acts on nothing, and only skaters and active objects read
// their records. Testing such pairs anyway was nearly all the work of an idle server's
// step; they are skipped unless one side is of a kind whose records are read.
static bool static_pair_is_read(const physics_object& a, const physics_object& b)
{
    auto read = [](int32_t group) {
        return group == COLLISION_GROUP_ACTIVE_OBJECT || group == COLLISION_GROUP_PLAYER ||
               group == COLLISION_GROUP_PLAYER_TOOL;
    };
    return read(a.collision_group) || read(b.collision_group);
}

// ODE's near callback: one pair of geometries whose bounding boxes overlap. `data` is the
// physics instance that owns both.
static void nearCallback(void* data, dGeomID o1, dGeomID o2)
{
    auto* physics = static_cast<physics_instance*>(data);
    auto* a = static_cast<physics_object*>(dGeomGetData(o1));
    auto* b = static_cast<physics_object*>(dGeomGetData(o2));
    // A script may name one space twice in the passes; a geometry never touches itself.
    if (!a || !b || o1 == o2) return;
    if (contact_same_owner(*a, *b)) return;

    int32_t kind = contact_pair_kind(a->collision_group, b->collision_group);

    // Parts joined by a ball joint or a motor (a skater's limbs) never collide.
    dBodyID body_a = dGeomGetBody(o1);
    dBodyID body_b = dGeomGetBody(o2);
    if (body_a && body_b && dAreConnectedExcluding(body_a, body_b, dJointTypeContact)) return;
    if (!body_a && !body_b && !static_pair_is_read(*a, *b)) return;

    // Filled for the points found only; the buffer lives on the stack.
    dContact contacts[CONTACT_MAX_POINTS];
    int found = dCollide(o1, o2, CONTACT_MAX_POINTS, &contacts[0].geom, sizeof(dContact));
    if (found <= 0) return;

    dSurfaceParameters surface = contact_surface(kind, *a, *b);
    for (int i = 0; i < found; ++i) {
        dContact& contact = contacts[i];
        contact.surface = surface;
        contact.fdir1[0] = contact.fdir1[1] = contact.fdir1[2] = contact.fdir1[3] = 0;
        auto depth = static_cast<float>(contact.geom.depth);
        a->first_collisions.push_back({b, depth});
        b->second_collisions.push_back({a, depth});
        if (!body_a && !body_b) continue; // a joint between two static sides acts on nothing
        dJointID joint = dJointCreateContact(physics->world, physics->contact_group, &contact);
        dJointAttach(joint, body_a, body_b);
        if (body_a && body_b) physics->body_contacts.push_back({joint, contact, body_a, body_b});
    }
}

void physics_instance::collide_within(dSpaceID space)
{
    if (space) dSpaceCollide(space, this, &nearCallback);
}

void physics_instance::collide_across(dSpaceID first, dSpaceID second)
{
    if (!first || !second) return;
    // ODE walks the smaller of the two spaces but always hands the first space's member
    // over as o1, which the pair kinds depend on.
    dSpaceCollide2(reinterpret_cast<dGeomID>(first), reinterpret_cast<dGeomID>(second), this, &nearCallback);
}

namespace {
enum class pass_condition { always, tool_player, active_object_player };

struct cross_pass {
    dSpaceID physics_instance::*first;
    dSpaceID physics_instance::*second;
    pass_condition condition;
};

using p = physics_instance;
constexpr dSpaceID p::*within_passes[] = {
    &p::space_default,      &p::space_players,        &p::space_player_tools,    &p::space_ground, &p::space_boundary,
    &p::space_ground_stick, &p::space_active_objects, &p::space_generic_objects, &p::space_nets,   &p::space_goals,
};

constexpr cross_pass cross_passes[] = {
    {&p::space_players, &p::space_ground, pass_condition::always},
    {&p::space_players, &p::space_boundary, pass_condition::always},
    {&p::space_players, &p::space_environment, pass_condition::always},
    {&p::space_players, &p::space_triggers, pass_condition::always},
    {&p::space_player_tools, &p::space_boundary, pass_condition::always},
    {&p::space_player_tools, &p::space_active_objects, pass_condition::always},
    {&p::space_player_tools, &p::space_ground_stick, pass_condition::always},
    {&p::space_player_tools, &p::space_environment, pass_condition::always},
    {&p::space_player_tools, &p::space_triggers, pass_condition::always},
    {&p::space_player_tools, &p::space_players, pass_condition::tool_player},
    {&p::space_active_objects, &p::space_ground, pass_condition::always},
    {&p::space_active_objects, &p::space_boundary, pass_condition::always},
    {&p::space_active_objects, &p::space_environment, pass_condition::always},
    {&p::space_active_objects, &p::space_nets, pass_condition::always},
    {&p::space_active_objects, &p::space_goals, pass_condition::always},
    {&p::space_active_objects, &p::space_triggers, pass_condition::always},
    {&p::space_active_objects, &p::space_players, pass_condition::active_object_player},
    {&p::space_generic_objects, &p::space_ground, pass_condition::always},
    {&p::space_generic_objects, &p::space_boundary, pass_condition::always},
    {&p::space_generic_objects, &p::space_environment, pass_condition::always},
    {&p::space_generic_objects, &p::space_active_objects, pass_condition::always},
    {&p::space_generic_objects, &p::space_player_tools, pass_condition::always},
};
} // namespace

void physics_instance::collisions_tick()
{
    const engine_instance* engine = game ? game->engine : nullptr;
    bool tool_player = engine && engine->tool_player_collisions;
    bool active_object_player = engine && engine->active_object_player_collisions;

    for (dSpaceID physics_instance::*space : within_passes) collide_within(this->*space);

    for (const cross_pass& pass : cross_passes) {
        if (pass.condition == pass_condition::tool_player && !tool_player) continue;
        if (pass.condition == pass_condition::active_object_player && !active_object_player) continue;
        collide_across(this->*pass.first, this->*pass.second);
    }
}
