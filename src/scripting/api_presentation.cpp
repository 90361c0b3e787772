/*
 * Gives the presentation types their server-side shape. game_instance exposes two int fields,
 * while graphics_instance and graphics_object accept every call scripts make but do nothing. Every
 * function here is registered with asCALL_CDECL_OBJLAST, so each one takes the script object as
 * its last parameter, after the script's own arguments.
 */
#include <string>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "scripting/api_core.h"

using namespace AngelScript;

namespace {

// The server never renders: these create nothing and hand the script a null handle.
graphics_object* no_graphics_object_3(float, float, float, graphics_instance*)
{
    return nullptr;
}
// Serves both create_plane and create_cylinder, because both declarations take two floats.
graphics_object* no_graphics_object_2(float, float, graphics_instance*)
{
    return nullptr;
}
graphics_object* no_graphics_object_1(float, graphics_instance*)
{
    return nullptr;
}

// A graphics object never exists on the server, so its methods have nothing to act on.
void ignore_position(float, float, float, graphics_object*) {}
void ignore_color(int, int, int, int, graphics_object*) {}
// Bound directly, so the string stays by value as the script's declaration passes it.
void ignore_texture(std::string, int, graphics_object*) {} // NOLINT(performance-unnecessary-value-param)
void ignore_material_flag(int, bool, graphics_object*) {}
void ignore_material_type(int, graphics_object*) {}

} // namespace

// Bound by offset to the game's own fields, and not const, so scripts can both read and assign
// build and network_type.
void register_game_instance_members(asIScriptEngine* engine)
{
    engine->RegisterObjectProperty("game_instance", "int build", asOFFSET(game_instance, build));
    engine->RegisterObjectProperty("game_instance", "int network_type", asOFFSET(game_instance, network_type));
}

void register_graphics_instance_members(asIScriptEngine* engine)
{
    const char* type = "graphics_instance";
    // shadow_flag is a real field of the graphics instance and is read and written in place, even
    // though the server draws nothing.
    engine->RegisterObjectProperty(type, "bool shadow_flag", asOFFSET(graphics_instance, shadow_flag));
    engine->RegisterObjectMethod(
        type, "graphics_object &create_cube(float input_width, float input_height, float input_depth)",
        asFUNCTION(no_graphics_object_3), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "graphics_object &create_plane(float input_width, float input_height)",
                                 asFUNCTION(no_graphics_object_2), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "graphics_object &create_sphere(float input_radius)",
                                 asFUNCTION(no_graphics_object_1), asCALL_CDECL_OBJLAST);
    // create_cylinder reuses the two-float function, because its parameter list matches
    // create_plane's.
    engine->RegisterObjectMethod(type, "graphics_object &create_cylinder(float radius, float length)",
                                 asFUNCTION(no_graphics_object_2), asCALL_CDECL_OBJLAST);
}

void register_graphics_object_members(asIScriptEngine* engine)
{
    const char* type = "graphics_object";
    engine->RegisterObjectMethod(type, "void set_position(float in_x, float in_y, float in_z)",
                                 asFUNCTION(ignore_position), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void set_color(int r, int g, int b, int a)", asFUNCTION(ignore_color),
                                 asCALL_CDECL_OBJLAST);
    // When the script leaves out input_material, AngelScript fills in the declared default of -1
    // before the call. load_custom_texture shares the same function.
    engine->RegisterObjectMethod(type, "void load_texture(string input_texture,int input_material = -1)",
                                 asFUNCTION(ignore_texture), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void load_custom_texture(string input_texture,int input_material = -1)",
                                 asFUNCTION(ignore_texture), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void set_material_flag(int input_flag, bool input_bool)",
                                 asFUNCTION(ignore_material_flag), asCALL_CDECL_OBJLAST);
    // Scripts may pass MaterialFlags and MaterialType constants here, but both values are
    // discarded.
    engine->RegisterObjectMethod(type, "void set_material_type(int input_flag)", asFUNCTION(ignore_material_type),
                                 asCALL_CDECL_OBJLAST);
}
