/*
 * Binds the engine_instance script type in three runs that register_script_api calls at different
 * points: plain properties, the elimination method, and the record and match methods.
 * engine_instance is not a kept kind, so its methods reach the object with no liveness lookup,
 * while the records they create come back as shells.
 */
#include <string>

#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "scripting/api_binding.h"
#include "scripting/api_core.h"

using namespace AngelScript;

namespace {

// The engine widens the script's text byte by byte.
void server_send_notice(engine_instance* engine, const std::string& input_text)
{
    engine->server_send_notice(input_text);
}

} // namespace

void register_engine_properties(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    // Offsets bind the fields themselves, so each script read or assignment goes straight to the
    // engine's current value with no wrapper in between.
    engine->RegisterObjectProperty(type, "float map_width", asOFFSET(engine_instance, map_width));
    engine->RegisterObjectProperty(type, "float map_height", asOFFSET(engine_instance, map_height));
    engine->RegisterObjectProperty(type, "bool fullbright_players", asOFFSET(engine_instance, fullbright_players));
    engine->RegisterObjectProperty(type, "bool fullbright_nets", asOFFSET(engine_instance, fullbright_nets));
    engine->RegisterObjectProperty(type, "bool shadows_tool", asOFFSET(engine_instance, shadows_tool));
    engine->RegisterObjectProperty(type, "bool textured_active_object_shadows",
                                   asOFFSET(engine_instance, textured_active_object_shadows));
    // The game_* fields are plain ints to the script, the same type as the GameState constants
    // registered in api_globals.cpp.
    engine->RegisterObjectProperty(type, "int game_state", asOFFSET(engine_instance, game_state));
    engine->RegisterObjectProperty(type, "int game_round", asOFFSET(engine_instance, game_round));
    engine->RegisterObjectProperty(type, "int game_round_time", asOFFSET(engine_instance, game_round_time));
    engine->RegisterObjectProperty(type, "int game_clock", asOFFSET(engine_instance, game_clock));
    engine->RegisterObjectProperty(type, "int game_pause_time", asOFFSET(engine_instance, game_pause_time));
    engine->RegisterObjectProperty(type, "int intermission_time", asOFFSET(engine_instance, intermission_time));
}

void register_engine_elimination_methods(asIScriptEngine* engine)
{
    register_method<&engine_instance::clear_eliminations>(engine, "engine_instance", "void clear_eliminations()");
}

void register_engine_record_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    // The call goes through the wrapper above. script_side receives the string by value, as the
    // declaration passes it, and lends it on as a const reference.
    register_function<&server_send_notice>(engine, type, "void server_send_notice(string input_text)");
    // Each create_* result leaves through script_side::out, so the script gets the record's shell,
    // made on first use, rather than the raw record.
    register_method<&engine_instance::create_color>(engine, type, "color &create_color(int r, int g, int b, int a)");
    register_method<&engine_instance::create_team>(engine, type, "team &create_team()");
    register_method<&engine_instance::create_position>(engine, type, "position &create_position()");
    register_method<&engine_instance::create_statistic>(engine, type, "statistic &create_statistic()");
    register_method<&engine_instance::set_map_size>(engine, type, "void set_map_size(float size_x, float size_y)");
    register_method<&engine_instance::start_play>(engine, type, "void start_play()");
}
