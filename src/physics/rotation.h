#pragma once
#include <matrix4.h>
#include <ode/ode.h>
#include <quaternion.h>
#include <vector3d.h>

// Angles and rotations shared by the physics wrapper, the skater, the bot driver and the
// presentation side. Vectors of Euler angles are in degrees unless a name says radians.

// Degrees to radians and back, in single precision as the game has always used them.
inline constexpr float ROTATION_DEG_TO_RAD = 0.017453292f;
inline constexpr float ROTATION_RAD_TO_DEG = 57.2957763671875f;

double deg2rad(double degrees);
// Uses the single-precision factor, so rad2deg(pi) is 179.99999011687993, not 180.
double rad2deg(double radians);

// Pitch, yaw and roll in radians from the body's rotation matrix.
irr::core::vector3df dBodyGetPitchYawRoll(dBodyID body);
// Orientation of the body in degrees, from its quaternion.
void dBodyGetOrientation(dBodyID body, double& x, double& y, double& z);

// a limited to [-b, b].
float max_float(float a, float b);
// a limited to [lo, hi]; hi is applied first.
float range_float(float a, float lo, float hi);

// Interpolates between two rotations given as Euler degrees.
irr::core::vector3df rotinterpol(const irr::core::vector3df& a, const irr::core::vector3df& b, float& t);
irr::core::quaternion rotinterpolquat(const irr::core::vector3df& a, const irr::core::vector3df& b, float t);

// An angle in degrees brought into [-180, 180).
float tween_rotation_prep(float degrees);
// Shortest signed angle from a to b, radians.
float angle_distance(float a, float b);

// Horizontal angle (degrees) of the direction from a to b.
irr::core::vector3df get_angle_difference(const irr::core::vector3df& a, const irr::core::vector3df& b);
irr::core::vector3df getAngle3d(const irr::core::vector3df& a, const irr::core::vector3df& b);
// (a - b) in radians, with a trace of both inputs and the result on the console.
irr::core::vector3df get_difference_between_radian_angles(const irr::core::vector3df& a, const irr::core::vector3df& b);

// The rotation that turns a into b (both Euler degrees), and its application to a.
irr::core::quaternion getRelativeRotation(const irr::core::vector3df& a, const irr::core::vector3df& b);
irr::core::vector3df applyRelativeRotation(const irr::core::vector3df& a, const irr::core::quaternion& relative);

// Pitch, yaw and roll in degrees of a scene node, from its absolute transformation (the
// presentation side passes node->getAbsoluteTransformation()).
irr::core::vector3df IrrlichtNodePitchYawRoll(const irr::core::matrix4& absolute_transformation);
