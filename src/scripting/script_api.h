#pragma once
#include <angelscript.h>

// Registration of the script API that mods program against. `register_script_api`
// registers everything in the fixed order mods and tests rely on; each record family
// registers its own members in its own function, so the arena, skater and bot code keep
// their bindings next to each other while the order stays in one place (script_api.cpp).
class scripting_instance;

void register_script_api(AngelScript::asIScriptEngine* engine, scripting_instance& host);

// Arena objects (api_arena.cpp).
void register_game_object_members(AngelScript::asIScriptEngine* engine);
void register_environment_object_members(AngelScript::asIScriptEngine* engine);
void register_active_object_members(AngelScript::asIScriptEngine* engine);
// engine_instance: create_active_cube .. create_game_light.
void register_engine_arena_object_methods(AngelScript::asIScriptEngine* engine);
// engine_instance: create_container, create_rounded_container, create_net_square.
void register_engine_arena_container_methods(AngelScript::asIScriptEngine* engine);
void register_net_members(AngelScript::asIScriptEngine* engine);

// Skaters (api_player.cpp).
void register_player_members(AngelScript::asIScriptEngine* engine);

// Bots (api_bots.cpp): engine_instance create_bot, remove_bot, remove_all_bots.
void register_engine_bot_methods(AngelScript::asIScriptEngine* engine);
