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
    void measure(const std::vector<physics_object*>& objects);

    int32_t largest_rows = 0;
    double row_cubes = 0;

private:
    std::vector<dBodyID> bodies;
    std::vector<int32_t> parent;
    std::vector<int32_t> rows;

    int32_t index_of(dBodyID body) const;
    int32_t root(int32_t index);
};

// Rows a joint adds to its island, as the full stepper sees it at most.
int32_t physics_joint_rows(dJointID joint);
