#include <string>

#include "scripting/api_binding.h"
#include "scripting/api_core.h"

using namespace AngelScript;

void raise_script_exception(const std::string& text)
{
    if (asIScriptContext* context = asGetActiveContext()) context->SetException(text.c_str());
}

void register_kept_type(asIScriptEngine* engine, const char* type)
{
    engine->RegisterObjectType(type, 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(type, asBEHAVE_ADDREF, "void f()", asMETHOD(script_shell, add_ref),
                                    asCALL_THISCALL);
    engine->RegisterObjectBehaviour(type, asBEHAVE_RELEASE, "void f()", asMETHOD(script_shell, release),
                                    asCALL_THISCALL);
}

void register_object_types(asIScriptEngine* engine)
{
    // The engine owns every record: scripts can neither create, copy nor free one. The
    // records the engine removes during a mod's life are counted shells (api_binding.h),
    // so a handle a script kept fails safely once its record is gone; the objects that
    // outlive every script (the game, the engine, the physics world and its spaces, and
    // the presentation types the server never makes) stay plain uncounted references.
    struct type_entry {
        const char* name;
        bool kept;
    };
    static constexpr type_entry TYPES[] = {
        {"game_instance", false},
        {"graphics_instance", false},
        {"graphics_object", false},
        {"game_object", true},
        {"active_object", true},
        {"environment_object", true},
        {"physics_material", true},
        {"physics_space", false},
        {"physics_object", true},
        {"physics_instance", false},
        {"physics_joint", false},
        {"player", true},
        {"engine_instance", false},
        {"net", true},
        {"color", true},
        {"team", true},
        {"position", true},
        {"client", true},
        {"statistic", true},
        {"bot", true},
    };
    for (const type_entry& type : TYPES) {
        if (type.kept)
            register_kept_type(engine, type.name);
        else
            engine->RegisterObjectType(type.name, 0, asOBJ_REF | asOBJ_NOCOUNT);
    }
}
