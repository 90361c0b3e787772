#include <string>

#include "engine/engine_instance.h"
#include "scripting/script_api.h"

using namespace AngelScript;

namespace {

// The script's string arrives by value.
bot* create_bot(std::string bot_name, team* input_team, position* input_position, engine_instance* engine)
{
    return engine->create_bot(bot_name, input_team, input_position);
}

} // namespace

void register_engine_bot_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    engine->RegisterObjectMethod(type, "bot &create_bot(string bot_name, team &input_team, position &input_position)",
                                 asFUNCTION(create_bot), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "void remove_bot(bot &input_bot)", asMETHOD(engine_instance, remove_bot), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void remove_all_bots()", asMETHOD(engine_instance, remove_all_bots), asCALL_THISCALL);
}
