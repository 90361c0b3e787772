#pragma once
#include <angelscript.h>

// The script API families kept in the scripting folder (the arena, skater and bot
// families declare theirs in script_api.h). Called in order by register_script_api.
class scripting_instance;

// All 20 object types, before any declaration names one (api_types.cpp).
void register_object_types(AngelScript::asIScriptEngine* engine);

// Presentation objects: inert on the server (api_presentation.cpp).
void register_game_instance_members(AngelScript::asIScriptEngine* engine);
void register_graphics_instance_members(AngelScript::asIScriptEngine* engine);
void register_graphics_object_members(AngelScript::asIScriptEngine* engine);

// The physics world (api_physics.cpp).
void register_physics_material_members(AngelScript::asIScriptEngine* engine);
void register_physics_object_members(AngelScript::asIScriptEngine* engine);
void register_physics_instance_members(AngelScript::asIScriptEngine* engine);

// engine_instance (api_engine.cpp): properties, then its methods in three runs around the
// arena and bot families.
void register_engine_properties(AngelScript::asIScriptEngine* engine);
void register_engine_elimination_methods(AngelScript::asIScriptEngine* engine);
void register_engine_record_methods(AngelScript::asIScriptEngine* engine);

// Match records (api_records.cpp).
void register_color_members(AngelScript::asIScriptEngine* engine);
void register_client_members(AngelScript::asIScriptEngine* engine);
void register_statistic_members(AngelScript::asIScriptEngine* engine);
void register_position_members(AngelScript::asIScriptEngine* engine);
void register_team_members(AngelScript::asIScriptEngine* engine);

// Globals and enumerations (api_globals.cpp).
void register_global_properties(AngelScript::asIScriptEngine* engine, scripting_instance& host);
void register_enumerations(AngelScript::asIScriptEngine* engine);
