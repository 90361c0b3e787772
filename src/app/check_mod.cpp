#include "app/check_mod.h"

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
#include "scripting/scripting_instance.h"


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
        checker.scripting->run_void_function("void _initialize()");
        ran = checker.scripting->last_outcome == script_call_outcome::completed;
    }

    // What the mod created, released without calling the script again, so the verdict
    // rests on the build and _initialize() alone.
    checker.engine->release_records();
    delete checker.engine;
    checker.engine = nullptr;
    checker.scripting->deinitialize();
    checker.physics->deinitialize();
    game = nullptr;

    bool clean = built && ran;
    console_line(std::string("Mod check ") + (clean ? "passed: " : "failed: ") + path);
    return clean ? 0 : 1;
}
