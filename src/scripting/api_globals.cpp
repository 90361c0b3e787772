/*
 * Registers the script-wide globals and the enumeration constants. The four global handles point
 * at pointer fields, so each read follows whatever the field holds at that moment. register_enum
 * turns a list of name and value pairs into one script enum.
 */
#include "app/game_instance.h"
#include "scripting/api_core.h"
#include "scripting/scripting_instance.h"

using namespace AngelScript;

// host.game must be set when this runs. The first three addresses are taken from the game it
// points to now, while _game follows the host's own field.
void register_global_properties(asIScriptEngine* engine, scripting_instance& host)
{
    // Bound to the pointer fields themselves, not to copies: a script always reaches the
    // current engine, which is created after the host and replaced between runs. The
    // handles are const: the engine relies on these fields, and a script that assigns one
    // gets a build error instead of nulling the game's own pointer.
    game_instance* owner = host.game;
    engine->RegisterGlobalProperty("physics_instance @const _physics", &owner->physics);
    engine->RegisterGlobalProperty("engine_instance @const _engine", &owner->engine);
    engine->RegisterGlobalProperty("graphics_instance @const _graphics", &owner->graphics);
    engine->RegisterGlobalProperty("game_instance @const _game", &host.game);
}

namespace {

// One enumeration constant, spelled as scripts will use it, with its integer value.
struct enum_value {
    const char* name;
    int value;
};

// Registers the enum type first, because values can only be added to a type that already exists,
// then adds each value in list order.
void register_enum(asIScriptEngine* engine, const char* type, std::initializer_list<enum_value> values)
{
    engine->RegisterEnum(type);
    for (const enum_value& entry : values) engine->RegisterEnumValue(type, entry.name, entry.value);
}

} // namespace

// Every value is given explicitly, so the order of a list never sets the numbers. CollisionGroup
// is not listed in value order, and its values skip 6 and 7. In ConactType, two names share the
// value 1, and dContactApprox1 (0x7000) equals 0x1000 | 0x2000 | 0x4000, the three Approx1_*
// values together.
void register_enumerations(asIScriptEngine* engine)
{
    // The GAME_STATE values run from 0 through 6 with no gaps. To the script they are plain ints,
    // the same type as engine_instance's game_state property.
    register_enum(engine, "GameState",
                  {{"GAME_STATE_NONE", 0},
                   {"GAME_STATE_PAUSE", 1},
                   {"GAME_STATE_ROUND_OVER", 2},
                   {"GAME_STATE_TEAM_POINT", 3},
                   {"GAME_STATE_GAME_OVER", 4},
                   {"GAME_STATE_COMPLETE_PAUSE", 5},
                   {"GAME_STATE_FACEOFF", 6}});
    // The groups of nets and goal volumes stay engine-internal.
    register_enum(engine, "CollisionGroup",
                  {{"COLLISION_GROUP_ACTIVE_OBJECT", 5},
                   {"COLLISION_GROUP_CUSTOM_GROUND", 9},
                   {"COLLISION_GROUP_ENVIRONMENT", 2},
                   {"COLLISION_GROUP_GROUND", 1},
                   {"COLLISION_GROUP_NONE", 0},
                   {"COLLISION_GROUP_PLAYER", 3},
                   {"COLLISION_GROUP_PLAYER_TOOL", 4},
                   {"COLLISION_GROUP_BOUNDARY", 8},
                   {"COLLISION_GROUP_TRIGGER", 10}});
    // ODE's contact mode bits under the name mods already use (sic).
    register_enum(engine, "ConactType",
                  {{"dContactApprox0", 0},
                   {"dContactApprox1", 0x7000},
                   {"dContactApprox1_1", 0x1000},
                   {"dContactApprox1_2", 0x2000},
                   {"dContactApprox1_N", 0x4000},
                   {"dContactAxisDep", 1},
                   {"dContactBounce", 4},
                   {"dContactFDir1", 2},
                   {"dContactMotion1", 0x20},
                   {"dContactMotion2", 0x40},
                   {"dContactMotionN", 0x80},
                   {"dContactMu2", 1},
                   {"dContactRolling", 0x400},
                   {"dContactSlip1", 0x100},
                   {"dContactSlip2", 0x200},
                   {"dContactSoftCFM", 0x10},
                   {"dContactSoftERP", 8}});
    // Both material flags are single bits (8 and 64), so neither overlaps the other.
    register_enum(engine, "MaterialFlags", {{"EMF_LIGHTING", 8}, {"EMF_BACK_FACE_CULLING", 64}});
    // The MaterialType values run from 0 through 23 with no gaps. On the server, set_material_type
    // discards them, because graphics objects do nothing there.
    register_enum(engine, "MaterialType",
                  {{"EMT_SOLID", 0},
                   {"EMT_SOLID_2_LAYER", 1},
                   {"EMT_LIGHTMAP", 2},
                   {"EMT_LIGHTMAP_ADD", 3},
                   {"EMT_LIGHTMAP_M2", 4},
                   {"EMT_LIGHTMAP_M4", 5},
                   {"EMT_LIGHTMAP_LIGHTING", 6},
                   {"EMT_LIGHTMAP_LIGHTING_M2", 7},
                   {"EMT_LIGHTMAP_LIGHTING_M4", 8},
                   {"EMT_DETAIL_MAP", 9},
                   {"EMT_SPHERE_MAP", 10},
                   {"EMT_REFLECTION_2_LAYER", 11},
                   {"EMT_TRANSPARENT_ADD_COLOR", 12},
                   {"EMT_TRANSPARENT_ALPHA_CHANNEL", 13},
                   {"EMT_TRANSPARENT_ALPHA_CHANNEL_REF", 14},
                   {"EMT_TRANSPARENT_VERTEX_ALPHA", 15},
                   {"EMT_TRANSPARENT_REFLECTION_2_LAYER", 16},
                   {"EMT_NORMAL_MAP_SOLID", 17},
                   {"EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR", 18},
                   {"EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA", 19},
                   {"EMT_PARALLAX_MAP_SOLID", 20},
                   {"EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR", 21},
                   {"EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA", 22},
                   {"EMT_ONETEXTURE_BLEND", 23}});
}
