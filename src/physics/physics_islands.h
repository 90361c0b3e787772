#pragma once
#include <cstdint>
#include <vector>

#include <ode/ode.h>

class physics_object;

// The size of the coming step's islands, measured before the step. Bodies joined by
// joints or by this step's contacts form one island, and the full stepper solves each
// island as one dense system: its cost grows with the cube of the island's constraint
// rows. A scrum of skaters joined by contacts is one island, so the stepper choice
// needs this figure each step.
class physics_islands {
public:
    // Constraint rows of the largest island, and the summed cube of every island's rows
    // (the full stepper's work in row-cubes). Buffers keep their capacity between calls.
    // Disabled joints act on nothing and are left out.
    void measure(const std::vector<physics_object*>& objects);
    // The same over the lasting joints only: a contact between two bodies joins nothing,
    // so each group is one articulated thing (a skater with its stick, a lone puck). A
    // contact with static geometry still counts its rows on its body's group.
    void measure_articulations(const std::vector<physics_object*>& objects);

    // The group (island or articulation) of a body of the last measure, -1 if none.
    int32_t group_of(dBodyID body);
    int32_t rows_of(int32_t group) const { return rows[group]; }
    double mass_of(int32_t group) const { return mass[group]; }
    void add_rows(int32_t group, int32_t count) { rows[group] += count; }
    // Joins two groups into one; returns the group they form.
    int32_t join(int32_t first, int32_t second);

    int32_t largest_rows = 0;
    double row_cubes = 0;

private:
    std::vector<dBodyID> bodies;
    std::vector<int32_t> parent;
    std::vector<int32_t> rows;
    std::vector<double> mass;

    int32_t index_of(dBodyID body) const;
    int32_t root(int32_t index);
    void link(const std::vector<physics_object*>& objects, bool through_contacts);
};

// Rows a joint adds to its island, as the full stepper sees it at most.
int32_t physics_joint_rows(dJointID joint);
