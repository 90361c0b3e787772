/*
 * Groups bodies into islands with a union-find over sorted body handles, summing each group's
 * constraint rows and mass. link rebuilds all of it from the object list on every call; group_of,
 * join and the figures refer to that last build.
 */
#include "physics/physics_islands.h"

#include <algorithm>

#include "physics/physics_object.h"

int32_t physics_joint_rows(dJointID joint)
{
    switch (dJointGetType(joint)) {
    case dJointTypeBall:
        return 3;
    case dJointTypeAMotor:
        // The skater's motors hold both stops of every axis, so each axis is one row.
        return dJointGetAMotorNumAxes(joint);
    case dJointTypeContact:
        return 3; // the normal and, with friction, two tangent rows
    default:
        return 6;
    }
}

int32_t physics_islands::index_of(dBodyID body) const
{
    // The binary search relies on link having sorted bodies. A handle that is not among the last
    // linked bodies gives -1.
    auto it = std::lower_bound(bodies.begin(), bodies.end(), body);
    if (it == bodies.end() || *it != body) return -1;
    return static_cast<int32_t>(it - bodies.begin());
}

int32_t physics_islands::root(int32_t index)
{
    while (parent[index] != index) {
        // Path halving: each visited index is pointed at its grandparent, so later lookups take
        // fewer hops.
        parent[index] = parent[parent[index]];
        index = parent[index];
    }
    return index;
}

int32_t physics_islands::group_of(dBodyID body)
{
    int32_t index = body ? index_of(body) : -1;
    return index < 0 ? -1 : root(index);
}

int32_t physics_islands::join(int32_t first, int32_t second)
{
    first = root(first);
    second = root(second);
    if (first == second) return first;
    // The second root goes under the first and its totals merge into it, so only roots hold valid
    // figures. Joining groups of 63 and 3 rows gives one group of 66.
    parent[second] = first;
    rows[first] += rows[second];
    mass[first] += mass[second];
    return first;
}

void physics_islands::link(const std::vector<physics_object*>& objects, bool through_contacts)
{
    bodies.clear();
    for (const physics_object* object : objects)
        if (object->body) bodies.push_back(object->body);
    std::sort(bodies.begin(), bodies.end());
    size_t count = bodies.size();
    parent.resize(count);
    rows.assign(count, 0);
    mass.resize(count);
    for (size_t i = 0; i < count; ++i) {
        parent[i] = static_cast<int32_t>(i);
        dMass distribution;
        dBodyGetMass(bodies[i], &distribution);
        mass[i] = distribution.mass;
    }

    for (size_t i = 0; i < count; ++i) {
        dBodyID body = bodies[i];
        int joints = dBodyGetNumJoints(body);
        for (int k = 0; k < joints; ++k) {
            dJointID joint = dBodyGetJoint(body, k);
            if (!dJointIsEnabled(joint)) continue;
            dBodyID first = dJointGetBody(joint, 0);
            dBodyID second = dJointGetBody(joint, 1);
            // Each joint is counted once, from its first body (or its only one).
            if (first != body && !(first == nullptr && second == body)) continue;
            dBodyID other = first == body ? second : nullptr;
            bool contact = dJointGetType(joint) == dJointTypeContact;
            if (other && contact && !through_contacts) continue; // counted by whoever splits it
            int32_t here = root(static_cast<int32_t>(i));
            int32_t there = other ? index_of(other) : -1;
            // A joint to the world, or to a body outside the list, leaves there at -1, so its rows
            // go to this body's group alone.
            if (there >= 0) here = join(here, there);
            rows[here] += physics_joint_rows(joint);
        }
    }

    largest_rows = 0;
    row_cubes = 0;
    for (size_t i = 0; i < count; ++i) {
        // Only roots carry totals. Three separate islands of 63 rows give largest_rows 63 and
        // row_cubes 3 × 250047 = 750141.
        if (parent[i] != static_cast<int32_t>(i)) continue;
        largest_rows = std::max(largest_rows, rows[i]);
        double r = rows[i];
        row_cubes += r * r * r;
    }
}

void physics_islands::measure(const std::vector<physics_object*>& objects)
{
    link(objects, true);
}

void physics_islands::measure_articulations(const std::vector<physics_object*>& objects)
{
    link(objects, false);
}
