#include <string>

#include <angelscript.h>

#include "engine/engine_instance.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "scripting/script_api.h"

using namespace AngelScript;

namespace {

// Script strings arrive by value; the records keep their own copies.
void load_texture(std::string input_texture, int input_material, game_object* object)
{
    object->load_texture(input_texture, input_material);
}

void set_tool_trigger_callback(std::string input_callback, game_object* object)
{
    object->set_tool_trigger_callback(input_callback);
}

void set_player_trigger_callback(std::string input_callback, game_object* object)
{
    object->set_player_trigger_callback(input_callback);
}

void set_active_object_trigger_callback(std::string input_callback, game_object* object)
{
    object->set_active_object_trigger_callback(input_callback);
}

game_object* create_game_mesh(std::string input_file, float width, float height, float depth, float mass,
                              engine_instance* engine)
{
    return engine->create_game_mesh(input_file, width, height, depth, mass);
}

} // namespace

void register_game_object_members(asIScriptEngine* engine)
{
    const char* type = "game_object";
    engine->RegisterObjectProperty(type, "physics_object @_physics_object", asOFFSET(game_object, _physics_object));
    engine->RegisterObjectMethod(type, "void set_position(float in_x, float in_y, float in_z)",
                                 asMETHOD(game_object, set_position), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_rotation(float in_x, float in_y, float in_z)",
                                 asMETHOD(game_object, set_rotation), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_shininess(float shininess)", asMETHOD(game_object, set_shininess),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color(float r, float g, float b, float a)",
                                 asMETHOD(game_object, set_color), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void load_texture(string input_texture,int input_material = -1)",
                                 asFUNCTION(load_texture), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void flip()", asMETHOD(game_object, flip), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void add_shadows()", asMETHOD(game_object, add_shadows), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_fullbright()", asMETHOD(game_object, set_fullbright), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void light_set_radius(float input_radius)",
                                 asMETHOD(game_object, light_set_radius), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void light_set_type(uint8 input_type)", asMETHOD(game_object, light_set_type),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void light_cast_shadows(bool input_enabled)",
                                 asMETHOD(game_object, set_light_cast_shadows), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_material_type(int input_material_type)",
                                 asMETHOD(game_object, set_material_type), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_tool_trigger_callback(string input_callback)",
                                 asFUNCTION(set_tool_trigger_callback), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void set_player_trigger_callback(string input_callback)",
                                 asFUNCTION(set_player_trigger_callback), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void set_active_object_trigger_callback(string input_callback)",
                                 asFUNCTION(set_active_object_trigger_callback), asCALL_CDECL_OBJLAST);
}

void register_environment_object_members(asIScriptEngine* engine)
{
    const char* type = "environment_object";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(environment_object, id));
    engine->RegisterObjectMethod(type, "void set_color(int r, int g, int b, int a)",
                                 asMETHOD(environment_object, set_color), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_material_flag(int input_flag, bool input_bool)",
                                 asMETHOD(environment_object, set_material_flag), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_material_type(int input_flag)",
                                 asMETHOD(environment_object, set_material_type), asCALL_THISCALL);
}

void register_active_object_members(asIScriptEngine* engine)
{
    const char* type = "active_object";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(active_object, id));
    engine->RegisterObjectProperty(type, "physics_object @_physics_object", asOFFSET(active_object, _physics_object));
    engine->RegisterObjectProperty(type, "graphics_object @_graphics_object", asOFFSET(active_object, _graphics_object));
}

void register_engine_arena_object_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    engine->RegisterObjectMethod(type,
                                 "active_object &create_active_cube(float input_x,float input_y,float input_z, float "
                                 "width, float height, float depth, float mass)",
                                 asMETHOD(engine_instance, create_active_cube), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "active_object &create_active_sphere(float input_x,float input_y,float input_z,float "
                                 "input_radius,float input_mass)",
                                 asMETHOD(engine_instance, create_active_sphere), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "active_object &create_active_cylinder(float input_x,float input_y,float input_z, float "
                                 "radius, float length, float mass)",
                                 asMETHOD(engine_instance, create_active_cylinder), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "active_object &create_active_puck(float input_x,float input_y,float input_z, float "
                                 "radius, float length, float mass)",
                                 asMETHOD(engine_instance, create_active_puck), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "game_object &create_game_mesh(string input_file, float input_width, float "
                                 "input_height, float input_depth, float input_mass)",
                                 asFUNCTION(create_game_mesh), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type,
                                 "game_object &create_game_cube(float input_width, float input_height, float "
                                 "input_depth, float input_mass)",
                                 asMETHOD(engine_instance, create_game_cube), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "game_object &create_game_plane(float input_width, float input_height, float input_mass)",
                                 asMETHOD(engine_instance, create_game_plane), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "game_object &create_game_sphere(float input_radius, float input_mass)",
                                 asMETHOD(engine_instance, create_game_sphere), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "game_object &create_game_cylinder(float radius, float length, float input_mass)",
                                 asMETHOD(engine_instance, create_game_cylinder), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "game_object &create_game_cube_trigger(float in_x, float in_y, float in_z, float "
                                 "input_width, float input_height, float input_depth)",
                                 asMETHOD(engine_instance, create_game_cube_trigger), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "game_object &create_game_sphere_trigger(float in_x, float in_y, float in_z, float "
                                 "input_radius)",
                                 asMETHOD(engine_instance, create_game_sphere_trigger), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "game_object &create_game_cylinder_trigger(float in_x, float in_y, float in_z, float "
                                 "radius, float length)",
                                 asMETHOD(engine_instance, create_game_cylinder_trigger), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "game_object &create_game_light(uint8 input_type, float input_radius)",
                                 asMETHOD(engine_instance, create_game_light), asCALL_THISCALL);
}

void register_engine_arena_container_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    engine->RegisterObjectMethod(type,
                                 "environment_object &create_container(float input_x,float input_y,float input_z, float "
                                 "input_width, float input_height, float input_depth, float thickness, int child_group, "
                                 "bool visible=true, bool physical=true)",
                                 asMETHOD(engine_instance, create_container), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "environment_object &create_rounded_container(float input_x,float input_y,float "
                                 "input_z, float width, float height, float depth, float thickness, float corner_size, "
                                 "float corner_segments, int child_group, bool visible=true, bool physical=true)",
                                 asMETHOD(engine_instance, create_rounded_container), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
                                 "net &create_net_square(float input_x,float input_y,float input_z, float width, float "
                                 "height, float depth, float radius, float yaw)",
                                 asMETHOD(engine_instance, create_net_square), asCALL_THISCALL);
}

void register_net_members(asIScriptEngine* engine)
{
    engine->RegisterObjectMethod("net", "void set_team(team &input_team)", asMETHOD(net, set_team), asCALL_THISCALL);
}
