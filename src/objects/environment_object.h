#pragma once
#include <cstdint>
#include <vector>

#include "common/constants.h"
#include "scripting/script_handle.h"

class game_instance;
class graphics_object;
class physics_object;

// A rink container: static walls of boards or glass, a box of four walls or a rectangle
// with rounded corners (whose walls are backed by boundary pieces). Clients rebuild it
// from its parameters; on the server it is its physics pieces.
class environment_object {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    int32_t type = ENVIRONMENT_OBJECT_TYPE_NONE;
    int32_t child_group = ENVIRONMENT_CHILD_GROUP_BOARDS; // copied into every wall piece
    int32_t r = 255;
    int32_t g = 255;
    int32_t b = 255;
    int32_t a = 255;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    float corner_size = 0.0f;
    float corner_segments = 0.0f;
    float thickness = 0.0f;
    bool physical = true;
    bool visible = true;
    game_instance* game = nullptr;
    std::vector<physics_object*> physics_pieces;
    std::vector<graphics_object*> graphics_pieces; // presentation only; empty on the server

    // Builds the pieces for the type, then drops them when the container is not physical.
    void initialize();
    void initialize_container();
    void initialize_rounded_container();

    void set_color(int input_r, int input_g, int input_b, int input_a);
    // Presentation only.
    void set_material_flag(int input_flag, bool input_bool);
    void set_material_type(int input_flag);

    // Releases the pieces, leaves the engine's list and frees the record.
    void unload();

private:
    // A static wall box: group ENVIRONMENT in the environment space, or BOUNDARY in the
    // boundary space.
    physics_object* make_piece(bool boundary, float cx, float cy, float cz, float sx, float sy, float sz);
};

// More arc steps per rounded corner than this are not built: a mod asking for millions
// would otherwise stall the server while it builds them.
inline constexpr float ENVIRONMENT_MAX_CORNER_SEGMENTS = 256.0f;
