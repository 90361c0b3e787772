#include "scripting/script_api.h"

#include "scripting/api_core.h"

// The one place that fixes the order of the API: types first, then each type's properties
// and methods, the global handles, the enumerations. Mods compiled against it see the
// same declarations in the same order on every load.
void register_script_api(AngelScript::asIScriptEngine* engine, scripting_instance& host)
{
    register_object_types(engine);

    register_game_instance_members(engine);
    register_graphics_instance_members(engine);
    register_graphics_object_members(engine);
    register_game_object_members(engine);
    register_physics_material_members(engine);
    register_physics_object_members(engine);
    register_physics_instance_members(engine);
    register_environment_object_members(engine);
    register_active_object_members(engine);
    register_player_members(engine);

    register_engine_properties(engine);
    register_engine_arena_object_methods(engine);
    register_engine_bot_methods(engine);
    register_engine_elimination_methods(engine);
    register_engine_arena_container_methods(engine);
    register_engine_record_methods(engine);

    register_net_members(engine);
    register_color_members(engine);
    register_client_members(engine);
    register_statistic_members(engine);
    register_position_members(engine);
    register_team_members(engine);

    register_global_properties(engine, host);
    register_enumerations(engine);
}
