#pragma once
#include "net/messages.h"

class physics_object;
class active_object;
class player;

// A physics object's pose as the world state carries it: the geometry's position, then
// its orientation as Euler angles in degrees. An object without placeable geometry is at
// the origin, unrotated.
network_pose physics_pose(const physics_object* object);

// The world-state records of one active object and one skater.
translation_active_object make_translation_active_object(const active_object& object);
translation_player make_translation_player(const player& skater);
