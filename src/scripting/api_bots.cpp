/*
 * Adds the bot calls to the engine_instance script type. create_bot goes through a free function
 * so that function_binding checks the team and position shells before the engine runs, and hands
 * the new bot back as its shell. A removed team or position ends the call instead.
 */
#include <string>

#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/team.h"
#include "objects/bot.h"
#include "scripting/api_binding.h"
#include "scripting/script_api.h"

using namespace AngelScript;

namespace {

bot* create_bot(engine_instance* engine, const std::string& bot_name, team* input_team, position* input_position)
{
    return engine->create_bot(bot_name, input_team, input_position);
}

} // namespace

void register_engine_bot_methods(asIScriptEngine* engine)
{
    const char* type = "engine_instance";
    register_function<&create_bot>(engine, type,
                                   "bot &create_bot(string bot_name, team &input_team, position &input_position)");
    register_method<&engine_instance::remove_bot>(engine, type, "void remove_bot(bot &input_bot)");
    register_method<&engine_instance::remove_all_bots>(engine, type, "void remove_all_bots()");
}
