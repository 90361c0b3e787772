#include "physics/physics_object.h"

#include <algorithm>

#include "common/console.h"
#include "engine/registry.h"
#include "physics/physics_arguments.h"
#include "physics/physics_instance.h"

void physics_object::set_space(dSpaceID space)
{
    // A mod may have cleared a space handle; an object without a space would never collide
    // again, so it stays where it is.
    if (!space) return;
    if (dSpaceID current = dGeomGetSpace(geom)) dSpaceRemove(current, geom);
    dSpaceAdd(space, geom);
}

void physics_object::set_material(physics_material* input_material)
{
    // Contact generation reads the material of every colliding object.
    if (input_material) material = input_material;
}

void physics_object::set_color(int r, int g, int b, int a) {}

void physics_object::set_position(float x, float y, float z)
{
    // Planes are not placeable in ODE; moving one would write through a null pose.
    if (type == physics_object_type_plane) return;
    if (!physics_all_finite({x, y, z})) {
        console_line("Physics: " + physics_call_text("set_position", {x, y, z}) + " ignored: positions must be finite");
        return;
    }
    dGeomSetPosition(geom, x, y, z);
}

void physics_object::set_rotation(float x, float y, float z)
{
    if (type == physics_object_type_plane) return;
    if (!physics_all_finite({x, y, z})) {
        console_line("Physics: " + physics_call_text("set_rotation", {x, y, z}) + " ignored: angles must be finite");
        return;
    }
    dMatrix3 rotation;
    dRFromEulerAngles(rotation, x, y, z);
    dGeomSetRotation(geom, rotation);
}

static void erase_records_naming(std::vector<physics_collision>& records, const physics_object* named)
{
    std::erase_if(records, [named](const physics_collision& record) { return record.other == named; });
}

void physics_object::clear_collisions_with_others()
{
    // Every record has its mirror on the other object; without this the other object
    // would keep a pointer to a freed record until the next step.
    for (const physics_collision& record : first_collisions)
        erase_records_naming(record.other->second_collisions, this);
    for (const physics_collision& record : second_collisions)
        erase_records_naming(record.other->first_collisions, this);
    first_collisions.clear();
    second_collisions.clear();
}

void physics_object::unload()
{
    if (owner && find_by_id(owner->objects, id) == this) {
        if (body) dBodyDestroy(body);
        dGeomDestroy(geom);
        clear_collisions_with_others();
        erase_by_id(owner->objects, id);
    }
    delete this;
}
