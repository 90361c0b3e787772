#include "scripting/api_core.h"

using namespace AngelScript;

void register_object_types(asIScriptEngine* engine)
{
    // The engine owns every record; scripts hold plain references and handles and can
    // neither create, copy nor free one, so none of them is reference counted.
    static constexpr const char* TYPES[] = {
        "game_instance", "graphics_instance", "graphics_object", "game_object", "active_object",
        "environment_object", "physics_material", "physics_space", "physics_object", "physics_instance",
        "physics_joint", "player", "engine_instance", "net", "color",
        "team", "position", "client", "statistic", "bot",
    };
    for (const char* type : TYPES) engine->RegisterObjectType(type, 0, asOBJ_REF | asOBJ_NOCOUNT);
}
