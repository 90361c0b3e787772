#pragma once
#include <ode/ode.h>

#include "physics/physics_joint.h"

// Input and stop angles in radians, in the single precision the skater's files use.
inline constexpr float PLAYER_HALF_PI = 1.5707964f;
inline constexpr float PLAYER_QUARTER_PI = 0.7853982f;

// Motor parameters by axis (0 = first parameter group), shared by the skater's files.
inline constexpr int PLAYER_LO_STOP[3] = {dParamLoStop, dParamLoStop2, dParamLoStop3};
inline constexpr int PLAYER_HI_STOP[3] = {dParamHiStop, dParamHiStop2, dParamHiStop3};
inline constexpr int PLAYER_STOP_ERP[3] = {dParamStopERP, dParamStopERP2, dParamStopERP3};
inline constexpr int PLAYER_STOP_CFM[3] = {dParamStopCFM, dParamStopCFM2, dParamStopCFM3};

// Both stops of one motor axis to one angle, low stop first: the motor then holds the
// joint at that angle and the step does the moving.
inline void set_motor_stops(const physics_joint* motor, int axis, float angle)
{
    dJointSetAMotorParam(motor->joint, PLAYER_LO_STOP[axis], angle);
    dJointSetAMotorParam(motor->joint, PLAYER_HI_STOP[axis], angle);
}

inline void set_motor_param(const physics_joint* motor, const int (&params)[3], int axis, float value)
{
    dJointSetAMotorParam(motor->joint, params[axis], value);
}
