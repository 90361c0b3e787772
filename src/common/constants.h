#pragma once
#include <cstdint>

// The game constants shared by every subsystem. Each family lives here and only here;
// the wire's message types and field tags live with the message catalogue in src/net.

// Game states (8-bit values; the engine keeps the state in an int32).
enum : int32_t {
    GAME_STATE_NONE = 0,
    GAME_STATE_PAUSE = 1,
    GAME_STATE_ROUND_OVER = 2,
    GAME_STATE_TEAM_POINT = 3,
    GAME_STATE_GAME_OVER = 4,
    GAME_STATE_COMPLETE_PAUSE = 5,
    GAME_STATE_FACEOFF = 6,
};

// Cadences of the engine loop, in milliseconds of the process clock: the game clock
// ticks once a second and a processing pass runs at most every PROCESS_INTERVAL_MS.
inline constexpr int32_t CLOCK_TICK_MS = 1000;
inline constexpr float PROCESS_INTERVAL_MS = 8.0f;

// Script time limits, in milliseconds of the process clock (0: unbounded); optional
// config.ini keys override them. A lifecycle call (_initialize, _start_game,
// _start_play, ...) may hold the loop this long: mods build their arena in well under a
// second, and a call still running after two seconds is stuck, so the server stops it
// rather than freeze every match on it. All calls during play (trigger callbacks,
// _team_point, _end_round, _end_game) share the pass budget: with a pass due every
// PROCESS_INTERVAL_MS, a runaway callback holds the match for a few passes at most.
inline constexpr int32_t SCRIPT_CALL_TIME_LIMIT_MS = 2000;
inline constexpr int32_t SCRIPT_PASS_BUDGET_MS = 50;

// Physics step: simulated seconds per step (single precision, widened for the stepper)
// and the scale applied to gravity, contact correction and every game force and torque.
inline constexpr float STEP_SIZE = 0.00075f;
inline constexpr float STEP_MULTIPLIER = 245.0f;

// Collision groups of physics objects; the contact rules are keyed on them.
enum : int32_t {
    COLLISION_GROUP_NONE = 0,
    COLLISION_GROUP_GROUND = 1,
    COLLISION_GROUP_ENVIRONMENT = 2,
    COLLISION_GROUP_PLAYER = 3,
    COLLISION_GROUP_PLAYER_TOOL = 4,
    COLLISION_GROUP_ACTIVE_OBJECT = 5,
    COLLISION_GROUP_NETS = 6,
    COLLISION_GROUP_GOALS = 7,
    COLLISION_GROUP_BOUNDARY = 8,
    COLLISION_GROUP_CUSTOM_GROUND = 9,
    COLLISION_GROUP_TRIGGER = 10,
};

// Skater input states.
enum : uint8_t {
    TURNING_STATE_NONE = 0,
    TURNING_STATE_LEFT = 1,
    TURNING_STATE_RIGHT = 2,
};
enum : uint8_t {
    MOVEMENT_STATE_NONE = 0,
    MOVEMENT_STATE_FORWARD = 1,
    MOVEMENT_STATE_BACKWARD = 2,
    MOVEMENT_STATE_STOPPED = 16,
};
enum : uint8_t {
    LEG_STATE_NONE = 0,
    LEG_STATE_CROUCH = 1,
    LEG_STATE_JUMP = 2,
};

// Game action types.
enum : uint8_t {
    GAME_ACTION_TYPE_NONE = 0,
    GAME_ACTION_TYPE_STATE_CHANGE = 1,
    GAME_ACTION_TYPE_TEAM_POINT = 2,
    GAME_ACTION_TYPE_GAME_OVER = 3,
    GAME_ACTION_TYPE_SOUND = 4,
    GAME_ACTION_TYPE_3D_SOUND = 5,
};

// Sound numbers; each family spans five numbers and producers use the first.
enum : uint8_t {
    GAME_SOUND_PUCK_TAP = 50,
    GAME_SOUND_PUCK_SLAP = 55,
    GAME_SOUND_PUCK_BOARDS = 60,
    GAME_SOUND_PUCK_GLASS = 65,
    GAME_SOUND_PUCK_POST = 70,
    GAME_SOUND_PUCK_PAD = 75,
};

// Kinds of arena objects.
enum : int32_t {
    ACTIVE_OBJECT_TYPE_NONE = 0,
    ACTIVE_OBJECT_TYPE_CUBE = 1,
    ACTIVE_OBJECT_TYPE_SPHERE = 2,
    ACTIVE_OBJECT_TYPE_CYLINDER = 3,
    ACTIVE_OBJECT_TYPE_PUCK = 4,
};
enum : uint8_t {
    NET_TYPE_SQUARE = 0,
    NET_TYPE_HOOP = 1,
};
enum : int32_t {
    NET_CHILD_GROUP_POSTS = 1,
    NET_CHILD_GROUP_NET = 2,
};
enum : int32_t {
    ENVIRONMENT_OBJECT_TYPE_NONE = 0,
    ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER = 1,
    ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER = 2,
};
enum : int32_t {
    ENVIRONMENT_CHILD_GROUP_BOARDS = 1,
    ENVIRONMENT_CHILD_GROUP_GLASS = 2,
};
enum : uint8_t {
    GAME_OBJECT_TYPE_NONE = 0,
    GAME_OBJECT_TYPE_MESH = 1,
    GAME_OBJECT_TYPE_SPHERE = 2,
    GAME_OBJECT_TYPE_CYLINDER = 3,
    GAME_OBJECT_TYPE_CUBE = 4,
    GAME_OBJECT_TYPE_PLANE = 5,
    GAME_OBJECT_TYPE_CUBE_TRIGGER = 6,
    GAME_OBJECT_TYPE_SPHERE_TRIGGER = 7,
    GAME_OBJECT_TYPE_CYLINDER_TRIGGER = 8,
    GAME_OBJECT_TYPE_LIGHT = 20,
};
enum : uint8_t {
    GAME_OBJECT_LIGHT_TYPE_POINT = 1,
    GAME_OBJECT_LIGHT_TYPE_SPOT = 2,
    GAME_OBJECT_LIGHT_TYPE_DIRECTIONAL = 3,
};
