#pragma once
#include <cstdint>
#include <vector>

#include "common/constants.h"
#include "scripting/script_handle.h"

class game_instance;
class team;
class physics_object;

// A goal: a frame of posts and bars, four net panels and a goal volume inside, built on
// a temporary anchor body in the net's own frame, turned by its yaw and then frozen as
// static geometry. A puck touching the goal volume asks the engine for a goal.
class net {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    uint8_t type = NET_TYPE_SQUARE;
    game_instance* game = nullptr;
    // The team that defends this net; the elaborated name keeps the class visible here.
    class team* team = nullptr;
    int32_t team_id = 0;
    // The middle of the goal line at the foot of the posts.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;  // between the posts
    float height = 0.0f; // of the crossbar
    float depth = 0.0f;  // how far the net reaches behind the goal line
    float radius = 0.0f; // of the frame tubes
    float rotation_x = 0.0f;
    float rotation_y = 0.0f; // the yaw; the only angle ever set
    float rotation_z = 0.0f;
    std::vector<physics_object*> physics_pieces;
    physics_object* anchor = nullptr; // left disabled after building

    // Builds the twenty pieces (net_pieces.cpp).
    void initialize();
    // A null team changes nothing.
    void set_team(class team* input_team);
    void initialize_team();
    // Nets have no per-pass work.
    void perform() {}

    // Releases the pieces and the anchor, leaves the engine's list and frees the record.
    void unload();
};
