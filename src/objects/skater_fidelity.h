#pragma once
#include <vector>

class physics_instance;
class player;

// How whole the skaters are, for the scrum tests and benchmarks.

// How far apart the two bodies of the worst ball joint hold its anchor.
double worst_ball_gap(const physics_instance& physics);

// The blade furthest from its own lower body (about 66 as built).
double worst_blade_distance(const std::vector<player*>& skaters);
