#include "app/check_mod.h"

#include <set>
#include <string>
#include <vector>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "app/sound_instance.h"
#include "common/console.h"
#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "scripting/mod_hooks.h"
#include "scripting/scripting_instance.h"

namespace {

// One callback a mod named: the setter it used, the name and the declaration it needs.
struct named_callback {
    const char* setter;
    std::string name;
    std::string declaration;
};

std::vector<named_callback> callbacks_of(const engine_instance& engine)
{
    std::vector<named_callback> callbacks;
    for (const game_object* object : engine.game_objects) {
        if (object->has_tool_trigger_callback)
            callbacks.push_back(
                {"set_tool_trigger_callback", object->tool_trigger_callback,
                 trigger_callback_declaration(trigger_callback::player, object->tool_trigger_callback)});
        if (object->has_player_trigger_callback)
            callbacks.push_back(
                {"set_player_trigger_callback", object->player_trigger_callback,
                 trigger_callback_declaration(trigger_callback::player, object->player_trigger_callback)});
        if (object->has_active_object_trigger_callback)
            callbacks.push_back({"set_active_object_trigger_callback", object->active_object_trigger_callback,
                                 trigger_callback_declaration(trigger_callback::active_object,
                                                              object->active_object_trigger_callback)});
    }
    return callbacks;
}

// The server calls a trigger callback by its exact declaration and, when there is none,
// reports it once and never calls anything: a misspelt name or another parameter list is
// a trigger that silently does nothing. Every callback the mod named is looked up the
// same way; each one missing gets one line, with what the script has under that name.
bool callbacks_found(const engine_instance& engine, const scripting_instance& scripting)
{
    bool all_found = true;
    std::set<std::string> reported;
    for (const named_callback& callback : callbacks_of(engine)) {
        if (scripting.find_function(callback.declaration)) continue;
        all_found = false;
        if (!reported.insert(std::string(callback.setter) + '\n' + callback.name).second) continue;
        std::string line = std::string("The callback '") + callback.name + "' given to " + callback.setter +
                           " needs the function '" + callback.declaration + "'";
        for (const std::string& found : scripting.declarations_named(callback.name))
            line += "; the script has '" + found + "'";
        console_line(line + ".");
    }
    return all_found;
}

} // namespace

int check_mod(const std::string& name)
{
    // The same path the server would load; no fallback to the default mod, since the
    // operator asked about this one.
    if (name.empty()) {
        console_line("--check-mod needs the name of a mod folder under data/mods/");
        return 1;
    }
    std::string path = "data/mods/" + name + "/mod.as";
    if (!file_exists(path)) {
        console_line("Mod not found: " + path);
        return 1;
    }

    // A server-mode game that never reads config.ini, opens no socket and starts no loop.
    game_instance checker;
    game = &checker;
    checker.start_headless();
    checker.engine->mod_name = name;

    bool built = checker.scripting->load_script(path.c_str());
    bool ran = false;
    if (built) {
        // Any script error fails the check, however deep: an exception in a hook that
        // _initialize() reached through the engine (start_play() calling _start_play())
        // leaves the outer call itself completed.
        int64_t errors_before = checker.scripting->script_errors;
        checker.scripting->run_hook(mod_hook::initialize);
        ran = checker.scripting->last_outcome == script_call_outcome::completed &&
              checker.scripting->script_errors == errors_before;
    }
    const bool callbacks_ok = built && callbacks_found(*checker.engine, *checker.scripting);

    // What the mod created, released without calling the script again, so the verdict
    // rests on the build and _initialize() alone.
    checker.stop_headless();
    game = nullptr;

    bool clean = built && ran && callbacks_ok;
    console_line(std::string("Mod check ") + (clean ? "passed: " : "failed: ") + path);
    return clean ? 0 : 1;
}
