#pragma once
#include <cstdint>

#include <ode/ode.h>

class physics_instance;

// Joint kinds.
enum : int32_t {
    physics_joint_type_none = 0,
    physics_joint_type_amotor = 1,
    physics_joint_type_ball = 2,
};

// A ball joint or an angular motor between two bodies (the skater's articulation).
class physics_joint {
public:
    int32_t id = 0;
    int32_t type = physics_joint_type_none;
    physics_instance* owner = nullptr;
    dJointID joint = nullptr;

    // Destroys the ODE joint if the record is listed, then frees the record.
    void unload();
};
