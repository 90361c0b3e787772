#include "scripting/script_api.h"

// Members of the skater record; filled in with the skaters.
void register_player_members(AngelScript::asIScriptEngine*) {}
