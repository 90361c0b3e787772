#include "scripting/script_api.h"

// Members of the arena records; filled in with the arena objects.
void register_game_object_members(AngelScript::asIScriptEngine*) {}
void register_environment_object_members(AngelScript::asIScriptEngine*) {}
void register_active_object_members(AngelScript::asIScriptEngine*) {}
void register_engine_arena_object_methods(AngelScript::asIScriptEngine*) {}
void register_engine_arena_container_methods(AngelScript::asIScriptEngine*) {}
void register_net_members(AngelScript::asIScriptEngine*) {}
