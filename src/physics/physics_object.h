#pragma once
#include <cstdint>
#include <vector>

#include <ode/ode.h>

#include "common/constants.h"
#include "physics/physics_collision.h"
#include "scripting/script_handle.h"

class graphics_object;
class physics_instance;
class physics_material;

// Object kinds.
enum : int32_t {
    physics_object_type_none = 0,
    physics_object_type_plane = 1,
    physics_object_type_box = 2,
    physics_object_type_sphere = 3,
    physics_object_type_cylinder = 4,
};

// One geometry of the physics world, with its body when it has a mass. Owners (skaters,
// pucks, nets, containers, props) tag it with a collision group and their own id, and read
// the contacts of the last step from the two collision lists.
class physics_object {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    int32_t type = physics_object_type_none;
    int32_t child_group = 0;
    float mass = 0.0f;
    float contact_softness = 1.0f;
    bool sync_graphics = true;
    int32_t collision_group = COLLISION_GROUP_NONE;
    int32_t collision_group_id = -1;
    // Held by value and cleared (not freed) every step, so a running match stops
    // allocating once the lists have grown to their working size.
    std::vector<physics_collision> first_collisions;
    std::vector<physics_collision> second_collisions;
    physics_material* material = nullptr;
    graphics_object* graphics = nullptr; // never set on the server
    dBodyID body = nullptr;              // none for static geometry
    dGeomID geom = nullptr;
    physics_instance* owner = nullptr;

    // Moves the geometry out of its space into the given one.
    void set_space(dSpaceID space);
    void set_material(physics_material* input_material);
    // Colours the visual; there is none on the server.
    void set_color(int r, int g, int b, int a);
    // Moves the geometry and its body.
    void set_position(float x, float y, float z);
    // Euler angles in radians, ODE's convention.
    void set_rotation(float x, float y, float z);
    // Frees the body, the geometry and the collision records, leaves the owner's list and
    // frees the record.
    void unload();

    // Drops this step's records on both sides of every contact of this object.
    void clear_collisions_with_others();
};
