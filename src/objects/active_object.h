#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "common/constants.h"
#include "scripting/script_handle.h"

class game_instance;
class engine_instance;
class graphics_object;
class physics_object;
struct physics_collision;

// A dynamic object skaters play with: the puck, or a cube, sphere or cylinder. Each pass
// it reacts to the contacts of the last physics step (ice, sticks, boards, nets, goal
// volumes, triggers) and then applies its own damping, speed limit and ice friction.
class active_object {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    int32_t type = ACTIVE_OBJECT_TYPE_NONE;
    bool initialized = false;
    game_instance* game = nullptr;
    physics_object* _physics_object = nullptr;
    graphics_object* _graphics_object = nullptr; // presentation only; null on the server
    graphics_object* outline_graphics = nullptr;
    graphics_object* shadow_graphics = nullptr;
    bool on_stick = false;
    int32_t stick_untouched_ticks = 0; // never reset: after four free ticks on_stick means "touched now"
    bool on_ground = false;
    int32_t ground_untouched_ticks = 0;
    // Further geometries on the main body (the puck's turned boxes).
    std::vector<physics_object*> extra_pieces;
    int32_t last_touch_id = 0;
    // Client ids of the last three skaters whose sticks touched it, most recent first.
    std::array<int32_t, 3> touch_history{};
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    int32_t length = 0;
    float mass = -1.0f;
    float radius = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t last_sound_clock = 0;
    int32_t wall_sound_cooldown = 0;

    // Set when the object was unloaded while the engine was performing active objects:
    // it has left the engine's list and is freed when the pass ends.
    bool removed = false;

    // Builds the shape for `type`, then announces the object to connected clients.
    void initialize();
    void initialize_cube();
    void initialize_sphere();
    void initialize_cylinder();
    void initialize_puck();

    // One processing pass: contacts, then damping, speed limit, ice friction or extra gravity.
    void perform();
    // Reacts to the contacts of the last physics step (active_object_collisions.cpp).
    void perform_collisions();

    // Tells clients, releases the physics, leaves the engine's list and frees the record.
    void unload();

private:
    friend class active_object_pass_scope;
    // The main geometry followed by the extra pieces: every geometry whose contacts are ours.
    template <class F>
    void for_each_piece(F&& visit);
    void react_as_first(const physics_collision& record, bool& landed);
    void react_as_second(const physics_collision& record, bool& stick_touched);
    void make_wall_sound(const physics_collision& record);
    void make_post_sound(const physics_collision& record);
    void enter_goal(const physics_collision& record);
    void fire_trigger(const physics_collision& record);
    void touch_by_stick(int32_t stick_owner_id);
    void release_physics();
    void finish_shape(physics_object* main, float softness);
};

// While one of these is open, unloading an active object only takes it out of the
// engine's list (and tells the clients); the record and its physics are freed when the
// outermost scope closes. A script callback run from inside a pass can therefore clear
// the active objects (start_play) without freeing the object whose contacts are being
// read, or one the pass has still to reach.
class active_object_pass_scope {
public:
    explicit active_object_pass_scope(engine_instance& engine);
    ~active_object_pass_scope();
    active_object_pass_scope(const active_object_pass_scope&) = delete;
    active_object_pass_scope& operator=(const active_object_pass_scope&) = delete;

private:
    engine_instance& engine;
};
