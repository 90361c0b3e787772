#pragma once
#include <cstdint>
#include <optional>

#include "net/messages.h"

// The control inputs of one skater as the client holds them.
struct skater_input {
    uint8_t leg_state = 0;
    uint8_t movement_state = 0;
    uint8_t turning_state = 0;
    float blade_angle = 0.0f;
    std::array<float, 2> stick_rotation{}; // pitch, yaw
    std::array<float, 2> body_rotation{};  // pitch, yaw
    bool operator==(const skater_input&) const = default;
};

// Heading in degrees of a body given as a wire pose: the direction its forward axis (+z)
// points in the ice plane, 0 along +z and 90 along +x, whatever the pitch and roll.
float pose_heading_degrees(const network_pose& pose);

// The simple controller: skate at the puck, turning when it lies more than a few degrees
// off the heading; within the stick's reach glide and sweep the stick from side to side;
// back off when the puck is under the skates.
skater_input chase_puck(const network_pose& lower_body, const network_pose& puck, int32_t now_ms);

// The control message a client sends: the inputs that differ from what it sent before
// (all of them the first time), pair tags whenever either value of the pair changed.
// Nothing when nothing changed.
std::optional<client_user_update_message> input_changes(const std::optional<skater_input>& sent,
                                                        const skater_input& next);
