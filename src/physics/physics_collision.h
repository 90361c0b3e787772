#pragma once

class physics_object;

// One contact point of the last physics step, as seen from one of the two objects.
// The first object of a pair keeps a record naming the second in its first_collisions,
// the second one naming the first in its second_collisions, both with the same depth.
struct physics_collision {
    physics_object* other = nullptr;
    float depth = 0.0f;
};
