/*
 * Measures how whole the skaters stay by scanning every ball joint or every skater and keeping the
 * largest distance found, so an empty list yields 0.
 */
#include "objects/skater_fidelity.h"

#include <algorithm>
#include <cmath>

#include "objects/player.h"
#include "physics/physics_instance.h"

double worst_ball_gap(const physics_instance& physics)
{
    double worst = 0;
    for (const physics_joint* joint : physics.joints) {
        if (dJointGetType(joint->joint) != dJointTypeBall) continue;
        dVector3 first;
        dVector3 second;
        dJointGetBallAnchor(joint->joint, first);
        dJointGetBallAnchor2(joint->joint, second);
        // Each anchor is the joint point as one of the two bodies sees it; any gap between them
        // means the joint is being pulled apart.
        worst = std::max(worst, std::hypot(first[0] - second[0], first[1] - second[1], first[2] - second[2]));
    }
    return worst;
}

double worst_blade_distance(const std::vector<player*>& skaters)
{
    double worst = 0;
    for (const player* skater : skaters) {
        const dReal* blade = dBodyGetPosition(skater->stick->body);
        const dReal* body = dBodyGetPosition(skater->lower_body->body);
        worst = std::max(worst, std::hypot(blade[0] - body[0], blade[1] - body[1], blade[2] - body[2]));
    }
    return worst;
}
