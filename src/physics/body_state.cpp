/*
 * Checks a body's whole dynamic state for NaNs and infinities and resets a body to rest; both
 * build on all_finite, which stops at the first bad value.
 */
#include "physics/body_state.h"

#include <cmath>

static bool all_finite(const dReal* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

bool body_state_is_finite(dBodyID body)
{
    return all_finite(dBodyGetPosition(body), 3) && all_finite(dBodyGetQuaternion(body), 4) &&
           all_finite(dBodyGetLinearVel(body), 3) && all_finite(dBodyGetAngularVel(body), 3) &&
           all_finite(dBodyGetForce(body), 3) && all_finite(dBodyGetTorque(body), 3);
}

void put_body_at_rest(dBodyID body, dReal x, dReal y, dReal z)
{
    dBodySetPosition(body, x, y, z);
    // A finite rotation is kept so the reset body faces as before; a non-finite one becomes the
    // identity quaternion, written w first.
    if (!all_finite(dBodyGetQuaternion(body), 4)) {
        const dQuaternion none = {1, 0, 0, 0};
        dBodySetQuaternion(body, none);
    }
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
    dBodySetForce(body, 0, 0, 0);
    dBodySetTorque(body, 0, 0, 0);
    dBodyEnable(body);
}
