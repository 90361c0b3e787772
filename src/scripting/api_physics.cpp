/*
 * Binds the physics script types. physics_material and physics_object are kept kinds, so every
 * field accessor and method first looks the record up through its shell and raises an exception if
 * the record was removed. physics_instance is a plain reference, and its space handles and
 * creation methods reach the world directly. Records the world creates leave as shells.
 */
#include "physics/physics_instance.h"
#include "scripting/api_binding.h"
#include "scripting/api_core.h"

using namespace AngelScript;

// Each field becomes a get_/set_ accessor pair. Reading a removed material raises the exception
// and yields the value type's default of 0, and assigning to one changes nothing.
void register_physics_material_members(asIScriptEngine* engine)
{
    const char* type = "physics_material";
    // The type string given here must agree with the field's C++ type, because field_binding's
    // accessors take and return that type as it is.
    register_field<&physics_material::mode>(engine, type, "int", "mode");
    register_field<&physics_material::mu>(engine, type, "float", "mu");
    register_field<&physics_material::mu2>(engine, type, "float", "mu2");
    register_field<&physics_material::slip1>(engine, type, "float", "slip1");
    register_field<&physics_material::slip2>(engine, type, "float", "slip2");
    register_field<&physics_material::bounce>(engine, type, "float", "bounce");
    register_field<&physics_material::bounce_vel>(engine, type, "float", "bounce_vel");
    register_field<&physics_material::soft_cfm>(engine, type, "float", "soft_cfm");
    register_field<&physics_material::soft_erp>(engine, type, "float", "soft_erp");
}

void register_physics_object_members(asIScriptEngine* engine)
{
    const char* type = "physics_object";
    // id is registered for both reading and writing, like the other fields, so a script assignment
    // lands in the record directly.
    register_field<&physics_object::id>(engine, type, "int", "id");
    register_field<&physics_object::collision_group>(engine, type, "int", "collision_group");
    register_field<&physics_object::collision_group_id>(engine, type, "int", "collision_group_id");
    register_method<&physics_object::set_color>(engine, type, "void set_color(int r, int g, int b, int a)");
    // A physics_space is ODE's space itself: the script's reference is the dSpaceID.
    register_method<&physics_object::set_space>(engine, type, "void set_space(physics_space &input_space)");
    // The material argument goes through the same liveness check as the object itself, so a
    // removed material ends the call before set_material runs.
    register_method<&physics_object::set_material>(engine, type, "void set_material(physics_material &input_material)");
}

// physics_instance is not a kept kind. Its properties are bound by offset, and its methods receive
// the world pointer with no lookup.
void register_physics_instance_members(asIScriptEngine* engine)
{
    const char* type = "physics_instance";
    // Read-only handles: the world's own spaces, which the engine collides every step.
    engine->RegisterObjectProperty(type, "physics_space @const space_players",
                                   asOFFSET(physics_instance, space_players));
    engine->RegisterObjectProperty(type, "physics_space @const space_player_tools",
                                   asOFFSET(physics_instance, space_player_tools));
    engine->RegisterObjectProperty(type, "physics_space @const space_ground", asOFFSET(physics_instance, space_ground));
    engine->RegisterObjectProperty(type, "physics_space @const space_boundary",
                                   asOFFSET(physics_instance, space_boundary));
    engine->RegisterObjectProperty(type, "physics_space @const space_ground_stick",
                                   asOFFSET(physics_instance, space_ground_stick));
    engine->RegisterObjectProperty(type, "physics_space @const space_environment",
                                   asOFFSET(physics_instance, space_environment));
    engine->RegisterObjectProperty(type, "physics_space @const space_active_objects",
                                   asOFFSET(physics_instance, space_active_objects));
    engine->RegisterObjectProperty(type, "physics_space @const space_generic_objects",
                                   asOFFSET(physics_instance, space_generic_objects));

    // create_material and the create_* shapes below return new records through script_side::out,
    // so the script holds their shells.
    register_method<&physics_instance::create_material>(engine, type, "physics_material &create_material()");
    register_method<&physics_instance::set_gravity>(engine, type,
                                                    "void set_gravity(float input_x, float input_y, float input_z)");
    // The script's arguments are forwarded to create_cube in the order the declaration lists them.
    register_method<&physics_instance::create_cube>(
        engine, type,
        "physics_object &create_cube(float input_x, float input_y, float input_z, float input_width, "
        "float input_height, float input_depth, float input_mass)");
    register_method<&physics_instance::create_sphere>(
        engine, type,
        "physics_object &create_sphere(float input_x,float input_y,float input_z,float "
        "input_radius,float input_mass)");
    register_method<&physics_instance::create_cylinder>(
        engine, type,
        "physics_object &create_cylinder(float input_x,float input_y,float input_z, float radius, "
        "float length, float mass)");
    // The plane takes its orientation as three ints and only its depth as a float. The wrapper's
    // parameter types come from the C++ signature, so the declaration has to list the same types
    // in the same order.
    register_method<&physics_instance::create_plane>(
        engine, type,
        "physics_object &create_plane(int orientation_x, int orientation_y, int "
        "orientation_z,float depth)");
}
