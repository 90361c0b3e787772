/*
 * Converts among ODE body rotations and quaternions, Irrlicht quaternions and matrices, and Euler
 * angles, and adds small angle and clamping helpers. Sines fed to asin go through safe_asin,
 * except in dBodyGetOrientation, which clamps pitch to plus or minus pi/2 itself. Most degree
 * conversions use the single-precision factors from rotation.h; deg2rad and QuaternionToEuler use
 * the double ROTATION_PI instead.
 */
#include "physics/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/console.h"
#include "physics/physics_instance.h"

using irr::core::quaternion;
using irr::core::vector3df;

static constexpr double ROTATION_PI = 3.141592653589793;

// Rounding can leave the sine of a right angle a hair above 1; asin would turn that into
// a NaN and send it to every client or into a control law.
static double safe_asin(double sine)
{
    return std::asin(std::clamp(sine, -1.0, 1.0));
}

void physics_instance::QuaternionToEuler(const dReal* q, vector3df& euler)
{
    double w = q[0], x = q[1], y = q[2], z = q[3];
    // q is in ODE's order w, x, y, z. Each angle is computed in radians and written to euler in
    // degrees.
    euler.X = static_cast<float>(std::atan2(2 * (x * w + y * z), -x * x - y * y + z * z + w * w) * 180 / ROTATION_PI);
    euler.Y = static_cast<float>(safe_asin(-2 * (x * z - y * w)) * 180 / ROTATION_PI);
    euler.Z = static_cast<float>(std::atan2(2 * (z * w + x * y), x * x - y * y - z * z + w * w) * 180 / ROTATION_PI);
}

double deg2rad(double degrees)
{
    return degrees * ROTATION_PI / 180;
}

double rad2deg(double radians)
{
    return radians * ROTATION_RAD_TO_DEG;
}

vector3df dBodyGetPitchYawRoll(dBodyID body)
{
    // Element (row, column) sits at r[row * 4 + column], so r[1 * 4 + 2] is row 1, column 2.
    const dReal* r = dBodyGetRotation(body); // 3 rows of 4, the fourth unused
    return vector3df(static_cast<float>(std::atan2(-r[1 * 4 + 2], r[1 * 4 + 1])),
                     static_cast<float>(std::atan2(-r[2 * 4 + 0], r[0 * 4 + 0])),
                     static_cast<float>(safe_asin(r[1 * 4 + 0])));
}

void dBodyGetOrientation(dBodyID body, double& out_x, double& out_y, double& out_z)
{
    const dReal* q = dBodyGetQuaternion(body);
    auto w = static_cast<float>(q[0]), x = static_cast<float>(q[1]);
    auto y = static_cast<float>(q[2]), z = static_cast<float>(q[3]);
    // Computed in float from a single-precision copy of the quaternion, unlike QuaternionToEuler.
    float roll = std::atan2(2 * (w * z + x * y), 1 - 2 * (z * z + x * x));
    float sine = 2 * (z * y - x * w);
    // A sine at or past plus or minus 1 yields exactly plus or minus pi/2 rather than a NaN from
    // asin.
    float pitch = std::fabs(sine) < 1 ? std::asin(sine) : std::copysign(static_cast<float>(ROTATION_PI / 2), sine);
    float yaw = std::atan2(2 * (z * x + w * y), 1 - 2 * (w * w + z * z));
    out_x = -rad2deg(pitch);
    // This works out to 180 minus yaw in degrees: a yaw of 0 gives 180, and a yaw of pi/2 gives
    // about 90.
    out_y = 360 - (180 + rad2deg(yaw));
    out_z = rad2deg(roll);
}

float max_float(float a, float b)
{
    // With b of 2, an a of 5 gives 2 and an a of -5 gives -2.
    if (a > b) a = b;
    if (a < -b) a = -b;
    return a;
}

float range_float(float a, float lo, float hi)
{
    // When lo exceeds hi, lo wins because it is applied second: range_float(5, 3, 1) gives 3.
    if (a > hi) a = hi;
    if (a < lo) a = lo;
    return a;
}

vector3df rotinterpol(const vector3df& a, const vector3df& b, float& t)
{
    vector3df euler;
    // toEuler gives radians, hence the scale back to degrees; t is taken by reference but never
    // changed.
    rotinterpolquat(a, b, t).toEuler(euler);
    return euler * ROTATION_RAD_TO_DEG;
}

quaternion rotinterpolquat(const vector3df& a, const vector3df& b, float t)
{
    quaternion result;
    // Both ends become quaternions from radians, and 0.05 is passed as slerp's threshold argument.
    result.slerp(quaternion(a * ROTATION_DEG_TO_RAD), quaternion(b * ROTATION_DEG_TO_RAD), t, 0.05f);
    return result;
}

float tween_rotation_prep(float degrees)
{
    // Only one wrap is applied: 270 becomes -90 and -200 becomes 160, but 600 gives 240.
    if (degrees < 0) degrees += 360;
    if (degrees >= 180) degrees -= 360;
    return degrees;
}

float angle_distance(float a, float b)
{
    // Subtracting in double and going through sin and cos wraps the difference into [-pi, pi]. For
    // example, from 3 to -3 gives about 0.283 rather than -6.
    double difference = static_cast<double>(b) - static_cast<double>(a);
    return static_cast<float>(std::atan2(std::sin(difference), std::cos(difference)));
}

vector3df get_angle_difference(const vector3df& a, const vector3df& b)
{
    // getHorizontalAngle of b - a gives the direction's pitch and yaw in degrees, with Z left at
    // 0.
    return (b - a).getHorizontalAngle();
}

vector3df getAngle3d(const vector3df& a, const vector3df& b)
{
    // Same result as get_angle_difference under another name.
    return get_angle_difference(a, b);
}

static std::string formatted_angles(const char* format, const vector3df& v)
{
    char text[160];
    // snprintf cuts the text at 159 characters and always terminates the buffer.
    std::snprintf(text, sizeof text, format, v.X, v.Y, v.Z);
    return text;
}

vector3df get_difference_between_radian_angles(const vector3df& a, const vector3df& b)
{
    // The inputs are taken as degrees and only their difference is converted; b is printed as From
    // and a as To.
    vector3df result = (a - b) * ROTATION_DEG_TO_RAD;
    console_print(formatted_angles("From %f %f %f\n", b));
    console_print(formatted_angles("\n  To %f %f %f\n", a));
    console_print(formatted_angles("\n  RETURNS %f %f %f\n", result));
    return result;
}

quaternion getRelativeRotation(const vector3df& a, const vector3df& b)
{
    // The result is b's quaternion times the inverse of a's. applyRelativeRotation multiplies it
    // on the same side of a's quaternion, so feeding it a gives back b's rotation.
    quaternion inverse_a(a * ROTATION_DEG_TO_RAD);
    inverse_a.makeInverse();
    return quaternion(b * ROTATION_DEG_TO_RAD) * inverse_a;
}

vector3df applyRelativeRotation(const vector3df& a, const quaternion& relative)
{
    vector3df euler;
    (relative * quaternion(a * ROTATION_DEG_TO_RAD)).toEuler(euler);
    return euler * ROTATION_RAD_TO_DEG;
}

vector3df IrrlichtNodePitchYawRoll(const irr::core::matrix4& m)
{
    // Reads the same flat indices as dBodyGetPitchYawRoll (6, 5, 8, 0 and 4), but returns degrees.
    return vector3df(static_cast<float>(std::atan2(-m[6], m[5]) * ROTATION_RAD_TO_DEG),
                     static_cast<float>(std::atan2(-m[8], m[0]) * ROTATION_RAD_TO_DEG),
                     static_cast<float>(safe_asin(m[4]) * ROTATION_RAD_TO_DEG));
}
