#include "scripting/script_api.h"

// The engine's bot methods; filled in with the bots.
void register_engine_bot_methods(AngelScript::asIScriptEngine*) {}
