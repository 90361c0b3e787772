#pragma once
#include <ode/ode.h>

// Building blocks of the guard that runs after each physics step: one broken body (a NaN
// or an infinity from an extreme force) must be put back before it spreads through the
// contacts and joints to the rest of the match.

// True when the body's position, rotation, velocities and accumulated force and torque
// are all finite numbers.
bool body_state_is_finite(dBodyID body);

// Puts the body at rest at (x, y, z): no velocity, no pending force or torque, enabled.
// Its rotation is kept when finite and reset to none otherwise.
void put_body_at_rest(dBodyID body, dReal x, dReal y, dReal z);
