/*
 * Checks the rotation helpers against fixed expected values: scalar clamps, angle conversions and
 * wrapping, quaternion and matrix to Euler conversion, and the ODE body angle readers. Most cases
 * sit in tables of computed and expected values that are checked in one loop each, and a failure
 * names its case through the attached text. The body test brackets its ODE world between dInitODE2
 * and dCloseODE. The last test captures the console because the radian difference helper prints a
 * trace.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common/console.h"
#include "physics/physics_instance.h"
#include "physics/rotation.h"

using irr::core::vector3df;

namespace {

// One computed value, its expected value and the allowed absolute error; a tolerance of 0 demands
// an exact match.
struct scalar_case {
    const char* what;
    double actual;
    double expected;
    double tolerance;
};

TEST(rotation, ScalarHelpersGiveTheGameValues)
{
    // tween_rotation_prep maps 190 to 190 - 360 = -170 and maps 180 itself to -180. rad2deg of pi
    // falls about 1e-5 short of 180 because its factor is a float, and the tolerance pins that
    // exact shortfall.
    const scalar_case cases[] = {
        {"max_float clamps above", max_float(2, 1.5707964f), 1.5707964f, 0},
        {"max_float clamps below", max_float(-2, 1.5707964f), -1.5707964f, 0},
        {"max_float keeps inside", max_float(0.3f, 0.7853982f), 0.3f, 0},
        {"range_float clamps to lo", range_float(-2, -1.5707964f, 1.1780973f), -1.5707964f, 0},
        {"range_float clamps to hi", range_float(1.3f, -1.5707964f, 1.1780973f), 1.1780973f, 0},
        // hi is applied first, so an empty range ends at lo
        {"range_float with lo above hi", range_float(5, 2, 1), 2, 0},
        {"rad2deg uses the float factor", rad2deg(3.141592653589793), 179.99999011687993, 1e-12},
        {"deg2rad uses the double pi", deg2rad(180), 3.141592653589793, 1e-15},
        {"tween_rotation_prep of -90", tween_rotation_prep(-90), -90, 0},
        {"tween_rotation_prep of 190", tween_rotation_prep(190), -170, 0},
        {"tween_rotation_prep of 180", tween_rotation_prep(180), -180, 0},
        {"angle_distance wraps around", angle_distance(0.1f, 0.2f + 2 * 3.14159265f), 0.1, 1e-6},
        {"angle_distance is signed", angle_distance(0.5f, 0.2f), -0.3, 1e-6},
    };
    for (const scalar_case& c : cases) EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.what;
}

struct vector_case {
    const char* what;
    vector3df actual;
    vector3df expected;
};

// Packs the four components in w, x, y, z order; the Euler angles come back in degrees, as the 90
// expected for a quarter turn shows.
vector3df quaternion_to_euler(double w, double x, double y, double z)
{
    const dReal q[4] = {w, x, y, z};
    vector3df euler;
    physics_instance::QuaternionToEuler(q, euler);
    return euler;
}

TEST(rotation, VectorHelpersGiveTheGameValues)
{
    float half = 0.5f;
    irr::core::matrix4 identity;
    // 0.7071068 is a rounded sine and cosine of 45 degrees, so results only come near 90 and are
    // checked to 1e-3; the relative rotation case must reproduce its target when applied to its
    // own start.
    const vector_case cases[] = {
        {"QuaternionToEuler of the identity", quaternion_to_euler(1, 0, 0, 0), {0, 0, 0}},
        {"QuaternionToEuler of a quarter turn about z", quaternion_to_euler(0.7071068, 0, 0, 0.7071068), {0, 0, 90}},
        {"QuaternionToEuler of a quarter turn about x", quaternion_to_euler(0.7071068, 0.7071068, 0, 0), {90, 0, 0}},
        {"rotinterpol halfway", rotinterpol({0, 0, 0}, {0, 90, 0}, half), {0, 45, 0}},
        {"getAngle3d straight ahead", getAngle3d({1, 1, 1}, {1, 1, 5}), {0, 0, 0}},
        {"get_angle_difference to the side", get_angle_difference({0, 0, 0}, {1, 0, 0}), {0, 90, 0}},
        {"relative rotation applied to its start",
         applyRelativeRotation({10, 20, 30}, getRelativeRotation({10, 20, 30}, {40, -20, 5})),
         {40, -20, 5}},
        {"IrrlichtNodePitchYawRoll of an unrotated node", IrrlichtNodePitchYawRoll(identity), {0, 0, 0}},
    };
    for (const vector_case& c : cases) {
        EXPECT_NEAR(c.actual.X, c.expected.X, 1e-3) << c.what;
        EXPECT_NEAR(c.actual.Y, c.expected.Y, 1e-3) << c.what;
        EXPECT_NEAR(c.actual.Z, c.expected.Z, 1e-3) << c.what;
    }
}

// A pitch of exactly a right angle puts the sine a rounding error above 1; the angle sent
// to clients must still be a number.
TEST(rotation, QuaternionToEulerStaysFiniteAtARightAnglePitch)
{
    double half_sqrt2 = std::sqrt(0.5);
    vector3df euler = quaternion_to_euler(half_sqrt2, 0, half_sqrt2, 0);
    EXPECT_TRUE(std::isfinite(euler.X) && std::isfinite(euler.Z));
    EXPECT_NEAR(euler.Y, 90, 1e-3);
}

TEST(rotation, BodyAnglesOfAnUnrotatedBodyAreZero)
{
    // ODE must be initialised before a world or body is made, and it is closed only after the
    // world is destroyed.
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    dBodyID body = dBodyCreate(world);

    vector3df pitch_yaw_roll = dBodyGetPitchYawRoll(body);
    EXPECT_EQ(pitch_yaw_roll, vector3df(0, 0, 0));

    // The outputs start at 1 so a reader that left them untouched would fail the near-zero checks.
    double x = 1, y = 1, z = 1;
    dBodyGetOrientation(body, x, y, z);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 360 - (180 + rad2deg(3.14159265358979)), 1e-5); // the yaw formula's own offset
    EXPECT_NEAR(z, 0, 1e-9);

    // A quarter turn about y shows in the yaw of both.
    dMatrix3 rotation;
    dRFromAxisAndAngle(rotation, 0, 1, 0, 3.141592653589793 / 2);
    dBodySetRotation(body, rotation);
    // dBodyGetPitchYawRoll reports radians, unlike the degrees of dBodyGetOrientation, so the
    // quarter turn reads as 1.5707964.
    EXPECT_NEAR(dBodyGetPitchYawRoll(body).Y, 1.5707964f, 1e-5);

    dWorldDestroy(world);
    dCloseODE();
}

TEST(rotation, RadianDifferenceIsTracedOnTheConsole)
{
    captured_console out;
    // The second argument is printed as From and the first as To; the inputs are degrees and the
    // result is radians, so 90 degrees of X gives about 1.5707963.
    vector3df result = get_difference_between_radian_angles({90, 0, 0}, {0, 0, 0});
    std::string output = out.take();
    EXPECT_NEAR(result.X, 1.5707963f, 1e-6);
    EXPECT_EQ(output, "From 0.000000 0.000000 0.000000\n"
                      "\n  To 90.000000 0.000000 0.000000\n"
                      "\n  RETURNS 1.570796 0.000000 0.000000\n");
}

} // namespace
