#pragma once
#include "scripting/script_handle.h"
#include <cstdint>

class physics_instance;

// Surface parameters that the default contact rule mixes between two objects.
// `mode` is a set of ODE contact mode bits; the floats are ODE surface parameters.
class physics_material {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    physics_instance* owner = nullptr;
    int32_t mode = 20; // bounce with a soft constraint force mixing
    float mu = 0.0001f;
    float mu2 = 0.0f;
    float slip1 = 0.0f;
    float slip2 = 0.0f;
    float bounce = 0.4f;
    float bounce_vel = 0.2f;
    float soft_cfm = 0.0001f;
    float soft_erp = 0.99f;

    // Leaves the owner's list and frees the record. Only while no object that will still
    // be collided refers to it.
    void unload();
};
