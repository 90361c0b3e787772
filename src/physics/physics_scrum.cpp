#include "physics/physics_instance.h"

// An oversized island (a scrum of skaters joined by their contacts) is cut into islands the
// full stepper can afford, without cutting any skater: only contacts between two groups of
// bodies held together by lasting joints are cut, each into two one-sided contacts.

namespace {

double dot(const dReal* a, const dReal* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A contact on `self` alone, against a surface at the contact point that moves with
// `surface_velocity`; `sign` turns the normal for the second body of the pair.
void one_sided_contact(physics_instance& physics, const dContact& pair, dBodyID self, dReal sign,
                       const dVector3 surface_velocity, dReal depth_share)
{
    dContact side = pair;
    for (int i = 0; i < 3; ++i) side.geom.normal[i] = sign * pair.geom.normal[i];
    side.geom.depth = pair.geom.depth * depth_share;
    dVector3 t1;
    dVector3 t2;
    dPlaneSpace(side.geom.normal, t1, t2);
    // ODE takes the second friction direction as the normal across the first.
    dCalcVectorCross3(t2, side.geom.normal, t1);
    dCopyVector3(side.fdir1, t1);
    side.surface.mode |= dContactFDir1 | dContactMotion1 | dContactMotion2 | dContactMotionN;
    side.surface.motion1 = dot(surface_velocity, t1);
    side.surface.motion2 = dot(surface_velocity, t2);
    side.surface.motionN = dot(surface_velocity, side.geom.normal);
    dJointID joint = dJointCreateContact(physics.world, physics.contact_group, &side);
    dJointAttach(joint, self, nullptr);
}

} // namespace

int32_t physics_instance::split_oversized_islands(int32_t join_rows)
{
    // An island is cut when it alone is too large, or when the step as a whole is too costly.
    bool cut_all = islands.row_cubes > full_step_max_row_cubes;
    articulations.measure_articulations(objects);
    int32_t split = 0;
    for (const body_contact& touch : body_contacts) {
        if (!dJointIsEnabled(touch.joint)) continue; // split already
        int32_t island = islands.group_of(touch.first);
        if (!cut_all && islands.rows_of(island) <= full_step_max_rows) continue;
        int32_t first = articulations.group_of(touch.first);
        int32_t second = articulations.group_of(touch.second);
        int32_t rows = physics_joint_rows(touch.joint);
        if (first == second) {
            articulations.add_rows(first, rows);
            continue;
        }
        if (articulations.rows_of(first) + articulations.rows_of(second) + rows <= join_rows) {
            articulations.add_rows(articulations.join(first, second), rows);
            continue;
        }

        const dReal* at = touch.contact.geom.pos;
        dVector3 first_velocity;
        dVector3 second_velocity;
        dBodyGetPointVel(touch.first, at[0], at[1], at[2], first_velocity);
        dBodyGetPointVel(touch.second, at[0], at[1], at[2], second_velocity);
        dJointDisable(touch.joint);
        if (scrum == scrum_stepping::split_other_motion) {
            one_sided_contact(*this, touch.contact, touch.first, 1, second_velocity, 1);
            one_sided_contact(*this, touch.contact, touch.second, -1, first_velocity, 1);
        } else {
            double first_mass = articulations.mass_of(first);
            double second_mass = articulations.mass_of(second);
            double total = first_mass + second_mass;
            dReal first_share = total > 0 ? static_cast<dReal>(first_mass / total) : 0.5;
            dVector3 common;
            for (int i = 0; i < 3; ++i)
                common[i] = first_share * first_velocity[i] + (1 - first_share) * second_velocity[i];
            // The lighter side moves more: each corrects the other's share of the penetration.
            one_sided_contact(*this, touch.contact, touch.first, 1, common, 1 - first_share);
            one_sided_contact(*this, touch.contact, touch.second, -1, common, first_share);
        }
        articulations.add_rows(first, rows);
        articulations.add_rows(second, rows);
        ++split;
    }
    return split;
}
