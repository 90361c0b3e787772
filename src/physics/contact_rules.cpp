#include "physics/contact_rules.h"

#include "common/constants.h"
#include "physics/physics_material.h"
#include "physics/physics_object.h"

bool contact_same_owner(const physics_object& a, const physics_object& b)
{
    return a.collision_group == b.collision_group && a.collision_group_id >= 0 &&
           a.collision_group_id == b.collision_group_id;
}

int32_t contact_pair_kind(int32_t a, int32_t b)
{
    auto either = [a, b](int32_t one, int32_t two) { return (a == one && b == two) || (a == two && b == one); };
    auto is_body_tool_or_active = [](int32_t group) {
        return group == COLLISION_GROUP_PLAYER || group == COLLISION_GROUP_PLAYER_TOOL ||
               group == COLLISION_GROUP_ACTIVE_OBJECT;
    };

    // Later rules override earlier ones.
    int32_t kind = CONTACT_KIND_MATERIALS;
    if (either(COLLISION_GROUP_PLAYER_TOOL, COLLISION_GROUP_ACTIVE_OBJECT)) kind = CONTACT_KIND_TOOL_ACTIVE;
    if (either(COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_GROUND)) kind = CONTACT_KIND_ACTIVE_GROUND;
    if (either(COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_NETS)) kind = CONTACT_KIND_ACTIVE_NETS;
    if (either(COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_ENVIRONMENT)) kind = CONTACT_KIND_ACTIVE_BOARDS;
    if (either(COLLISION_GROUP_ENVIRONMENT, COLLISION_GROUP_PLAYER)) kind = CONTACT_KIND_PLAYER_BOARDS;
    if (either(COLLISION_GROUP_PLAYER_TOOL, COLLISION_GROUP_ENVIRONMENT)) kind = CONTACT_KIND_TOOL_BOARDS;
    if (is_body_tool_or_active(a) && b == COLLISION_GROUP_BOUNDARY) kind = CONTACT_KIND_BOUNDARY;
    if (a == COLLISION_GROUP_GOALS || b == COLLISION_GROUP_GOALS) kind = CONTACT_KIND_SENSOR;
    if (a == COLLISION_GROUP_TRIGGER || b == COLLISION_GROUP_TRIGGER) kind = CONTACT_KIND_SENSOR;
    if (a == COLLISION_GROUP_PLAYER_TOOL && b == COLLISION_GROUP_PLAYER_TOOL) kind = CONTACT_KIND_TOOL_TOOL;
    if (a == COLLISION_GROUP_PLAYER && b == COLLISION_GROUP_CUSTOM_GROUND) kind = CONTACT_KIND_PLAYER_CUSTOM_GROUND;
    return kind;
}

static dSurfaceParameters mixed_materials(const physics_material& one, const physics_material& two)
{
    dSurfaceParameters surface{};
    surface.mode = one.mode | two.mode;
    surface.mu = (one.mu + two.mu) / 2;
    surface.mu2 = (one.mu2 + two.mu2) / 2;
    surface.bounce = (one.bounce + two.bounce) / 2;
    surface.bounce_vel = (one.bounce_vel + two.bounce_vel) / 2;
    surface.soft_erp = (one.soft_erp + two.soft_erp) / 2;
    surface.soft_cfm = (one.soft_cfm + two.soft_cfm) / 2;
    surface.slip1 = (one.slip1 + two.slip1) / 2;
    surface.slip2 = (one.slip2 + two.slip2) / 2;
    return surface;
}

static dSurfaceParameters surface_of(int mode, dReal mu, dReal bounce, dReal bounce_vel, dReal soft_erp, dReal soft_cfm)
{
    dSurfaceParameters surface{};
    surface.mode = mode;
    surface.mu = mu;
    surface.bounce = bounce;
    surface.bounce_vel = bounce_vel;
    surface.soft_erp = soft_erp;
    surface.soft_cfm = soft_cfm;
    return surface;
}

// Kinds 4, 6, 8, 9 and 10 have no friction of their own: every surface starts from zero,
// so their mu is 0 and they are frictionless, which is what each of them wants:
// - puck and boards (4): the puck slides along the boards the way it slides on the ice
//   (the skater-on-boards surface has only 0.015), instead of being grabbed and spun;
// - stick and boards (6): a blade dragged along the boards must not snag on them;
// - goal sensors and triggers (8): they must not act on what crosses them, and friction
//   would brake a puck passing through the goal volume;
// - stick and stick (9): sticks that clash slide off each other rather than locking;
// - skater and custom ground (10): mod ground skates like the ice, whose surface with the
//   skater's lower body has a mu of only 0.0001.
// With a mu of 0 ODE also adds no friction rows, which keeps these contacts cheap.
dSurfaceParameters contact_surface(int32_t kind, const physics_object& a, const physics_object& b)
{
    constexpr int approx1 = dContactApprox1;
    switch (kind) {
    case CONTACT_KIND_TOOL_ACTIVE:
        return surface_of(approx1 | dContactSoftERP, 0.45, 0.001, 0.001, 0.29, 0.1005);
    case CONTACT_KIND_ACTIVE_GROUND:
        return surface_of(dContactSoftERP | dContactSoftCFM, 0, 0.001, 0.001, 0.309, a.contact_softness * 0.74);
    case CONTACT_KIND_ACTIVE_NETS:
        return surface_of(approx1 | dContactBounce, 0.4, 1e-7, 1e-7, 0.9, 1e-8);
    case CONTACT_KIND_ACTIVE_BOARDS:
        return surface_of(dContactSoftERP | dContactSoftCFM, 0, 0.01, 0.005, 0.55, a.contact_softness * 0.8);
    case CONTACT_KIND_PLAYER_BOARDS:
        return surface_of(approx1 | dContactBounce, 0.015, 0.01, 0.01, 0.9, 0.5);
    case CONTACT_KIND_TOOL_BOARDS:
        return surface_of(dContactSoftERP | dContactSoftCFM, 0, 0.01, 0.01, 0.69, 0.22);
    case CONTACT_KIND_BOUNDARY:
        return surface_of(dContactBounce, 0.4, 1e-6, 1e-6, 0, 0);
    case CONTACT_KIND_SENSOR:
        return surface_of(dContactSoftCFM, 0, 0, 0, 0, 20000);
    case CONTACT_KIND_TOOL_TOOL:
        return surface_of(dContactSoftCFM, 0, 0, 0, 0.2, 0.1);
    case CONTACT_KIND_PLAYER_CUSTOM_GROUND:
        return surface_of(dContactSoftERP | dContactSoftCFM, 0, 0, 0, 0.6, 0.0005);
    default:
        return mixed_materials(*a.material, *b.material);
    }
}
