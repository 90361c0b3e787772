#pragma once
#include <array>
#include <cstdint>

#include "common/constants.h"
#include "scripting/script_handle.h"

class game_instance;
class client;
class team;
class position;
class physics_object;
class physics_joint;
class physics_material;
class active_object;

// Pose history the client-side presentation interpolates between; the server never
// touches it, but the record keeps the same shape in every mode.
struct player_interpolation {
    bool active = false;
    int32_t time = 0;
    std::array<std::array<float, 3>, 9> positions{};
    std::array<int32_t, 3> times{};
    std::array<std::array<float, 3>, 6> rotations{};
    std::array<bool, 6> flags{};
};

// A skater: a heavy sphere sliding on the ice, a light upper body on a chain of ball
// joints and angular motors, and a chain of tiny links out to the stick blade. Inputs
// become motor stops, forces and torques every pass; the physics step does the rest.
class player {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    client* _client = nullptr;
    class position* _position = nullptr;
    class team* _team = nullptr;
    game_instance* game = nullptr;
    bool initialized = false;

    physics_object* lower_body = nullptr;
    physics_object* lower_body_left = nullptr;
    physics_object* lower_body_right = nullptr;
    physics_object* upper_body = nullptr;
    physics_object* upper_body_left = nullptr;
    physics_object* upper_body_right = nullptr;
    physics_object* head = nullptr;
    physics_object* spine_lower = nullptr;
    physics_object* spine_upper = nullptr;
    physics_object* arm_1 = nullptr;
    physics_object* arm_2 = nullptr;
    physics_object* arm_3 = nullptr;
    physics_object* arm_4 = nullptr;
    physics_object* arm_5 = nullptr;
    void* stick_visual = nullptr; // presentation only, never created on the server
    physics_object* stick = nullptr;
    void* shaft_visual = nullptr; // presentation only
    active_object* last_active_object = nullptr;

    physics_joint* shoulder_ball = nullptr;
    physics_joint* shoulder_motor = nullptr;
    physics_joint* arm_ball_1 = nullptr;
    physics_joint* arm_motor_1 = nullptr;
    physics_joint* arm_ball_2 = nullptr;
    physics_joint* arm_motor_2 = nullptr;
    physics_joint* arm_ball_3 = nullptr;
    physics_joint* arm_motor_3 = nullptr;
    physics_joint* arm_ball_4 = nullptr;
    physics_joint* arm_motor_4 = nullptr;
    physics_joint* stick_ball = nullptr;
    physics_joint* stick_motor = nullptr;
    physics_joint* waist_ball = nullptr;
    physics_joint* waist_motor = nullptr;
    physics_joint* spine_ball = nullptr;
    physics_joint* spine_motor = nullptr;
    physics_joint* chest_ball = nullptr;
    physics_joint* chest_motor = nullptr;

    physics_material* lower_body_material = nullptr;
    physics_material* stick_material = nullptr;
    physics_material* upper_body_material = nullptr;

    void* upper_body_mesh = nullptr; // presentation only
    void* legs_mesh = nullptr;
    void* mesh_animator = nullptr;

    float body_mass = 70.0f;
    float body_radius = 9.5f;
    float body_pitch = 0.0f;
    float body_yaw = 0.0f;
    bool on_ground = false;
    int32_t air_ticks = 0;
    bool fallen = false;
    float fall_timer = 0.0f;
    float recovery = 0.0f;
    bool crouching = false;
    bool upright = false;
    float skate_power = 0.5f;
    float crouch_depth = 0.0f;
    float air_factor = 0.0f;
    // Derived once from the default mass; changing body_mass later does not change them.
    float skate_force = 10.0f * body_mass;
    float speed_scale = 6.0f * STEP_MULTIPLIER;
    float turn_torque = 72.0f * body_mass;
    float turn_rate_limit = 45.0f;
    float speed_ratio = 0.0f;
    float jump_force = 1.2f * STEP_MULTIPLIER * body_mass;
    float handedness = -1.0f;
    float stick_length = 49.75f;
    float blade_height = 7.78f;
    float blade_length = 18.28f;
    float blade_thickness = 1.98f;
    float stick_side_offset = -1.55f * body_radius;
    float stick_forward_offset = 12.0f;
    float stick_pitch_previous = 0.0f;
    float stick_yaw_previous = 0.0f;
    float stick_pitch = 0.0f;
    float stick_yaw = 0.0f;
    float stick_pitch_speed = 0.0f;
    float stick_yaw_speed = 0.0f;
    float blade_angle = 0.0f;
    float stick_stop_cfm = 5.2e-6f;
    int32_t skate_direction = 0;
    uint8_t turning_state = TURNING_STATE_NONE;
    uint8_t movement_state = MOVEMENT_STATE_NONE;
    uint8_t leg_state = LEG_STATE_NONE;
    float forward_speed = 0.0f;
    float lean_pitch = 0.0f;
    float lean_roll = 0.0f;
    int32_t hit_timer = 0;
    int32_t board_contact_timer = 0;
    int32_t last_puck_sound = 0;
    player_interpolation interpolation;

    // Where initialize built the body, so a broken body can be put back there.
    float spawn_x = 0.0f;
    float spawn_y = 0.0f;
    float spawn_z = 0.0f;
    float spawn_yaw = 0.0f;
    // The last input angles that were numbers: a NaN or an infinity from any writer
    // (network, bot driver, a faceoff's carried controls) counts as no change.
    float accepted_body_pitch = 0.0f;
    float accepted_body_yaw = 0.0f;
    float accepted_stick_pitch = 0.0f;
    float accepted_stick_yaw = 0.0f;
    float accepted_blade_angle = 0.0f;
    // Id of last_active_object, compared instead of reading through a pointer whose
    // object the mod may have unloaded since.
    int32_t last_active_object_id = 0;

    // --- Life cycle (player.cpp, player_build.cpp; the parts as rows in player_parts.h) ---
    // Builds the body at (x, y, z) facing yaw (radians about +y); returns 1.
    int initialize(float x, float y, float z, float yaw);
    // Team colours on the visuals; nothing on the server.
    void initialize_team() {}
    // Removes the body, materials and joints, leaves the engine's registry and frees the
    // record. A skater that is not in the registry is left untouched.
    void unload();
    void eliminate();
    void uneliminate();
    client* get_client() const { return _client; }
    void super_jump();

    // --- Per pass, in perform's order; each line names the file that holds it ---
    void perform(); // player.cpp
    // player_collisions.cpp: what the last step's contacts mean. False when a trigger
    // callback it ran has removed this skater: stop at once.
    bool perform_collisions();
    void perform_limits();        // player_inputs.cpp: inputs held finite and in range
    void perform_upper_body();    // player_posture.cpp: the upper body's twist and bend
    void perform_stick();         // player_stick.cpp
    void perform_stand_upright(); // player_posture.cpp: falling and righting
    float righting_strength();    // player_posture.cpp: this pass's, moving a fall along
    void perform_bot();           // player_bot.cpp: the bot driver sets the inputs
    void perform_movement();      // player_skating.cpp: skating forces and torques
    // Sets the turning input toward the point (target_x, target_z) of the ice (player_bot.cpp).
    void bot_face_position(float target_x, float target_z);

    // --- Broken-body guard (player_guard.cpp) ---
    // True when every body of the skater holds finite numbers.
    bool body_is_finite() const;
    // Puts every body back in its spawn layout at rest, facing the spawn yaw.
    void respawn();
};
