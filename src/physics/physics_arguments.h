#pragma once
#include <initializer_list>
#include <span>
#include <string>

// Numbers that reach the physics world from mods (sizes, places, masses, gravity). A NaN
// or an infinity there, or a body without volume (whose zero inertia ODE inverts into
// infinities), would poison every body it touches, so the world checks them first and
// says on the console what it did instead.

// "name(1, 2, nan)" for the console line.
std::string physics_call_text(const char* name, std::span<const float> arguments);
std::string physics_call_text(const char* name, std::initializer_list<float> arguments);

// True when every number is finite.
bool physics_all_finite(std::initializer_list<float> arguments);

// Makes a shape's arguments usable: numbers that are not finite are taken as 0, and a
// shape with a mass but a size not above 0 gets mass 0 (it stays static). One console
// line per correction.
void physics_usable_shape(const char* name, std::initializer_list<float*> arguments,
                          std::initializer_list<const float*> sizes, float& mass);
