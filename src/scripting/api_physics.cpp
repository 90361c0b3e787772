#include "physics/physics_instance.h"
#include "scripting/api_core.h"

using namespace AngelScript;

void register_physics_material_members(asIScriptEngine* engine)
{
    const char* type = "physics_material";
    engine->RegisterObjectProperty(type, "int mode", asOFFSET(physics_material, mode));
    engine->RegisterObjectProperty(type, "float mu", asOFFSET(physics_material, mu));
    engine->RegisterObjectProperty(type, "float mu2", asOFFSET(physics_material, mu2));
    engine->RegisterObjectProperty(type, "float slip1", asOFFSET(physics_material, slip1));
    engine->RegisterObjectProperty(type, "float slip2", asOFFSET(physics_material, slip2));
    engine->RegisterObjectProperty(type, "float bounce", asOFFSET(physics_material, bounce));
    engine->RegisterObjectProperty(type, "float bounce_vel", asOFFSET(physics_material, bounce_vel));
    engine->RegisterObjectProperty(type, "float soft_cfm", asOFFSET(physics_material, soft_cfm));
    engine->RegisterObjectProperty(type, "float soft_erp", asOFFSET(physics_material, soft_erp));
}

void register_physics_object_members(asIScriptEngine* engine)
{
    const char* type = "physics_object";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(physics_object, id));
    engine->RegisterObjectProperty(type, "int collision_group", asOFFSET(physics_object, collision_group));
    engine->RegisterObjectProperty(type, "int collision_group_id", asOFFSET(physics_object, collision_group_id));
    engine->RegisterObjectMethod(type, "void set_color(int r, int g, int b, int a)", asMETHOD(physics_object, set_color),
                                 asCALL_THISCALL);
    // A physics_space is ODE's space itself: the script's reference is the dSpaceID.
    engine->RegisterObjectMethod(type, "void set_space(physics_space &input_space)", asMETHOD(physics_object, set_space),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_material(physics_material &input_material)",
                                 asMETHOD(physics_object, set_material), asCALL_THISCALL);
}

void register_physics_instance_members(asIScriptEngine* engine)
{
    const char* type = "physics_instance";
    engine->RegisterObjectProperty(type, "physics_space @space_players", asOFFSET(physics_instance, space_players));
    engine->RegisterObjectProperty(type, "physics_space @space_player_tools", asOFFSET(physics_instance, space_player_tools));
    engine->RegisterObjectProperty(type, "physics_space @space_ground", asOFFSET(physics_instance, space_ground));
    engine->RegisterObjectProperty(type, "physics_space @space_boundary", asOFFSET(physics_instance, space_boundary));
    engine->RegisterObjectProperty(type, "physics_space @space_ground_stick", asOFFSET(physics_instance, space_ground_stick));
    engine->RegisterObjectProperty(type, "physics_space @space_environment", asOFFSET(physics_instance, space_environment));
    engine->RegisterObjectProperty(type, "physics_space @space_active_objects",
                                   asOFFSET(physics_instance, space_active_objects));
    engine->RegisterObjectProperty(type, "physics_space @space_generic_objects",
                                   asOFFSET(physics_instance, space_generic_objects));

    engine->RegisterObjectMethod(type, "physics_material &create_material()", asMETHOD(physics_instance, create_material),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_gravity(float input_x, float input_y, float input_z)",
                                 asMETHOD(physics_instance, set_gravity), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "physics_object &create_cube(float input_x, float input_y, float input_z, float input_width, "
                                 "float input_height, float input_depth, float input_mass)",
                                 asMETHOD(physics_instance, create_cube), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "physics_object &create_sphere(float input_x,float input_y,float input_z,float "
                                 "input_radius,float input_mass)",
                                 asMETHOD(physics_instance, create_sphere), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "physics_object &create_cylinder(float input_x,float input_y,float input_z, float radius, "
                                 "float length, float mass)",
                                 asMETHOD(physics_instance, create_cylinder), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "physics_object &create_plane(int orientation_x, int orientation_y, int "
                                 "orientation_z,float depth)",
                                 asMETHOD(physics_instance, create_plane), asCALL_THISCALL);
}
