/*
 * Builds the world-state records of active objects and skaters from their physics geometry.
 * `physics_pose` reads a geometry's position and quaternion and turns the quaternion into Euler
 * angles. Both record builders go through it, so a missing part gets the default pose rather than
 * failing.
 */
#include "net/server_poses.h"

#include <ode/ode.h>

#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "physics/physics_object.h"

network_pose physics_pose(const physics_object* object)
{
    // A missing object, a missing geometry or a plane has no single placeable pose, so the empty
    // pose is returned.
    if (!object || !object->geom || dGeomGetClass(object->geom) == dPlaneClass) return {};
    const dReal* position = dGeomGetPosition(object->geom);
    dQuaternion orientation;
    dGeomGetQuaternion(object->geom, orientation);
    irr::core::vector3df euler;
    // The angles follow the three position values in the returned pose, in X, Y, Z order.
    physics_instance::QuaternionToEuler(orientation, euler);
    return {static_cast<float>(position[0]),
            static_cast<float>(position[1]),
            static_cast<float>(position[2]),
            euler.X,
            euler.Y,
            euler.Z};
}

translation_active_object make_translation_active_object(const active_object& object)
{
    translation_active_object record;
    record.id = object.id;
    // Pose index 3 is the X angle, which is the one the cylinder turn below changes.
    record.pose = physics_pose(object._physics_object);
    // The cylinder's shape lies along its local z while clients model it standing up; the
    // puck (a box) and every other shape travel as they are.
    if (object._physics_object && object._physics_object->type == physics_object_type_cylinder) record.pose[3] -= 90.0f;
    return record;
}

translation_player make_translation_player(const player& skater)
{
    translation_player record;
    record.id = skater.id;
    // Any body part that is null reaches `physics_pose` and travels as the default pose.
    record.upper_body = physics_pose(skater.upper_body);
    record.lower_body = physics_pose(skater.lower_body);
    record.stick = physics_pose(skater.stick);
    return record;
}
