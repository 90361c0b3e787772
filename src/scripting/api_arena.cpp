/*
 * Registers with AngelScript the members of game_object, environment_object, active_object and
 * net, and the engine_instance methods that create arena objects, containers and nets. Most
 * members bind directly through register_method, register_field and register_handle_field. Those
 * with a string parameter go through small forwarding functions in the anonymous namespace, which
 * take the object pointer first and are bound with register_function. The declaration strings set
 * the names, parameter types and defaults that scripts see. Because scripts pass their arguments
 * through these strings, the script parameter types have to match the C++ ones.
 */
#include <string>

#include <angelscript.h>

#include "engine/engine_instance.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "physics/physics_object.h"
#include "scripting/api_binding.h"
#include "scripting/script_api.h"

using namespace AngelScript;

namespace {

// The records keep their own copies of the script's strings.
void load_texture(game_object* object, const std::string& input_texture, int input_material)
{
    object->load_texture(input_texture, input_material);
}

void set_tool_trigger_callback(game_object* object, const std::string& input_callback)
{
    object->set_tool_trigger_callback(input_callback);
}

void set_player_trigger_callback(game_object* object, const std::string& input_callback)
{
    object->set_player_trigger_callback(input_callback);
}

void set_active_object_trigger_callback(game_object* object, const std::string& input_callback)
{
    object->set_active_object_trigger_callback(input_callback);
}

game_object* create_game_mesh(engine_instance* engine, const std::string& input_file, float width, float height,
                              float depth, float mass)
{
    // The engine pointer comes first, as with the game_object wrappers, so it stands for the
    // object the script calls the method on; the result passes through unchanged.
    return engine->create_game_mesh(input_file, width, height, depth, mass);
}

graphics_object* no_graphics_object(script_shell*)
{
    // The script_shell parameter is the object the property is read on, passed last as
    // asCALL_CDECL_OBJLAST requires, and is ignored.
    return nullptr;
}

} // namespace

void register_game_object_members(asIScriptEngine* engine)
{
    const char* type = "game_object";
    // The C++ field _physics_object is exposed under the same name as a physics_object handle.
    register_handle_field<&game_object::_physics_object>(engine, type, "physics_object", "_physics_object");
    register_method<&game_object::set_position>(engine, type, "void set_position(float in_x, float in_y, float in_z)");
    register_method<&game_object::set_rotation>(engine, type, "void set_rotation(float in_x, float in_y, float in_z)");
    register_method<&game_object::set_shininess>(engine, type, "void set_shininess(float shininess)");
    // game_object's set_color takes floats, while environment_object's takes ints, and each
    // declaration matches its own C++ method.
    register_method<&game_object::set_color>(engine, type, "void set_color(float r, float g, float b, float a)");
    // The -1 default exists only on the script side, so scripts may call load_texture with the
    // texture alone.
    register_function<&load_texture>(engine, type, "void load_texture(string input_texture,int input_material = -1)");
    register_method<&game_object::flip>(engine, type, "void flip()");
    register_method<&game_object::add_shadows>(engine, type, "void add_shadows()");
    register_method<&game_object::set_fullbright>(engine, type, "void set_fullbright()");
    register_method<&game_object::light_set_radius>(engine, type, "void light_set_radius(float input_radius)");
    register_method<&game_object::light_set_type>(engine, type, "void light_set_type(uint8 input_type)");
    // The script name light_cast_shadows differs from the C++ member set_light_cast_shadows.
    register_method<&game_object::set_light_cast_shadows>(engine, type, "void light_cast_shadows(bool input_enabled)");
    register_method<&game_object::set_material_type>(engine, type, "void set_material_type(int input_material_type)");
    // These three callbacks take the callback's name as a string and go through the wrappers
    // above.
    register_function<&set_tool_trigger_callback>(engine, type,
                                                  "void set_tool_trigger_callback(string input_callback)");
    register_function<&set_player_trigger_callback>(engine, type,
                                                    "void set_player_trigger_callback(string input_callback)");
    register_function<&set_active_object_trigger_callback>(
        engine, type, "void set_active_object_trigger_callback(string input_callback)");
}

void register_environment_object_members(asIScriptEngine* engine)
{
    const char* type = "environment_object";
    // In this function only id is exposed as a field; everything else on environment_object is
    // reached through the three methods.
    register_field<&environment_object::id>(engine, type, "int", "id");
    register_method<&environment_object::set_color>(engine, type, "void set_color(int r, int g, int b, int a)");
    register_method<&environment_object::set_material_flag>(engine, type,
                                                            "void set_material_flag(int input_flag, bool input_bool)");
    register_method<&environment_object::set_material_type>(engine, type, "void set_material_type(int input_flag)");
}

void register_active_object_members(asIScriptEngine* engine)
{
    const char* type = "active_object";
    register_field<&active_object::id>(engine, type, "int", "id");
    // active_object gets the same _physics_object handle field as game_object.
    register_handle_field<&active_object::_physics_object>(engine, type, "physics_object", "_physics_object");
    // Never made on the server: always null, and not a kept kind.
    engine->RegisterObjectMethod(type, "graphics_object @get__graphics_object() property",
                                 asFUNCTION(no_graphics_object), asCALL_CDECL_OBJLAST);
}

void register_engine_arena_object_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    register_method<&engine_instance::create_active_cube>(
        engine, type,
        "active_object &create_active_cube(float input_x,float input_y,float input_z, float "
        "width, float height, float depth, float mass)");
    register_method<&engine_instance::create_active_sphere>(
        engine, type,
        "active_object &create_active_sphere(float input_x,float input_y,float input_z,float "
        "input_radius,float input_mass)");
    register_method<&engine_instance::create_active_cylinder>(
        engine, type,
        "active_object &create_active_cylinder(float input_x,float input_y,float input_z, float "
        "radius, float length, float mass)");
    // create_active_puck takes the same arguments as create_active_cylinder: position, radius,
    // length and mass.
    register_method<&engine_instance::create_active_puck>(
        engine, type,
        "active_object &create_active_puck(float input_x,float input_y,float input_z, float "
        "radius, float length, float mass)");
    // The only creator here with a string parameter, so it goes through the forwarding wrapper.
    register_function<&create_game_mesh>(engine, type,
                                         "game_object &create_game_mesh(string input_file, float input_width, float "
                                         "input_height, float input_depth, float input_mass)");
    // Unlike the active creators, the plain game creators take no position; the trigger creators
    // below take a position but no mass.
    register_method<&engine_instance::create_game_cube>(
        engine, type,
        "game_object &create_game_cube(float input_width, float input_height, float "
        "input_depth, float input_mass)");
    register_method<&engine_instance::create_game_plane>(
        engine, type, "game_object &create_game_plane(float input_width, float input_height, float input_mass)");
    register_method<&engine_instance::create_game_sphere>(
        engine, type, "game_object &create_game_sphere(float input_radius, float input_mass)");
    register_method<&engine_instance::create_game_cylinder>(
        engine, type, "game_object &create_game_cylinder(float radius, float length, float input_mass)");
    register_method<&engine_instance::create_game_cube_trigger>(
        engine, type,
        "game_object &create_game_cube_trigger(float in_x, float in_y, float in_z, float "
        "input_width, float input_height, float input_depth)");
    register_method<&engine_instance::create_game_sphere_trigger>(
        engine, type,
        "game_object &create_game_sphere_trigger(float in_x, float in_y, float in_z, float "
        "input_radius)");
    register_method<&engine_instance::create_game_cylinder_trigger>(
        engine, type,
        "game_object &create_game_cylinder_trigger(float in_x, float in_y, float in_z, float "
        "radius, float length)");
    // input_type is a uint8, like the parameter of light_set_type.
    register_method<&engine_instance::create_game_light>(
        engine, type, "game_object &create_game_light(uint8 input_type, float input_radius)");
}

void register_engine_arena_container_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    // visible and physical default to true on the script side, so the last two arguments may be
    // left out.
    register_method<&engine_instance::create_container>(
        engine, type,
        "environment_object &create_container(float input_x,float input_y,float input_z, float "
        "input_width, float input_height, float input_depth, float thickness, int child_group, "
        "bool visible=true, bool physical=true)");
    // corner_segments is declared as a float in the script signature, like the sizes.
    register_method<&engine_instance::create_rounded_container>(
        engine, type,
        "environment_object &create_rounded_container(float input_x,float input_y,float "
        "input_z, float width, float height, float depth, float thickness, float corner_size, "
        "float corner_segments, int child_group, bool visible=true, bool physical=true)");
    register_method<&engine_instance::create_net_square>(
        engine, type,
        "net &create_net_square(float input_x,float input_y,float input_z, float width, float "
        "height, float depth, float radius, float yaw)");
}

void register_net_members(asIScriptEngine* engine)
{
    // Only set_team is registered on net here.
    register_method<&net::set_team>(engine, "net", "void set_team(team &input_team)");
}
