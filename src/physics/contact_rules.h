#pragma once
#include <cstdint>

#include <ode/ode.h>

class physics_object;

// Kinds of contact pairs; each gives the surface of its contacts.
enum : int32_t {
    CONTACT_KIND_MATERIALS = 0,     // the two objects' materials mixed
    CONTACT_KIND_TOOL_ACTIVE = 1,   // stick and puck
    CONTACT_KIND_ACTIVE_GROUND = 2, // puck and ice
    CONTACT_KIND_ACTIVE_NETS = 3,   // puck and net frame
    CONTACT_KIND_ACTIVE_BOARDS = 4, // puck and boards
    CONTACT_KIND_PLAYER_BOARDS = 5, // skater and boards
    CONTACT_KIND_TOOL_BOARDS = 6,   // stick and boards
    CONTACT_KIND_BOUNDARY = 7,      // skater, stick or puck against the boundary
    CONTACT_KIND_SENSOR = 8,        // anything with a goal sensor or a trigger
    CONTACT_KIND_TOOL_TOOL = 9,     // stick and stick
    CONTACT_KIND_PLAYER_CUSTOM_GROUND = 10,
};

// At most this many contact points per pair and step.
inline constexpr int CONTACT_MAX_POINTS = 3;

// Objects of one owner (same group, same id of 0 or more) never touch each other.
bool contact_same_owner(const physics_object& a, const physics_object& b);

// The kind of the pair (a first, b second) from their collision groups.
int32_t contact_pair_kind(int32_t group_a, int32_t group_b);

// The surface of every contact of a pair of that kind.
dSurfaceParameters contact_surface(int32_t kind, const physics_object& a, const physics_object& b);
