#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol.h"

// The messages between server and clients (the object listings are in net/listings.h).
// Each struct is the decoded form of one message and states its byte layout once, in
// `layout`, in the order the fields travel; net/message_codec.h turns it into the writer
// and the reader. Default values are what a reader keeps for a field the message lacks.

using network_vector3 = std::array<float, 3>; // x, y, z, or width, height, depth
using network_pose = std::array<float, 6>;    // position x, y, z, then Euler angles in degrees

// A message with no fields after its type byte.
template <uint8_t MESSAGE_TYPE>
struct empty_message {
    static constexpr uint8_t TYPE = MESSAGE_TYPE;
    bool operator==(const empty_message&) const = default;
    static void layout(auto&, auto&) {}
};

using request_identification_message = empty_message<NETWORK_MESSAGE_TYPE_REQUEST_IDENTIFICATION>;
using request_leave_gameplay_message = empty_message<NETWORK_MESSAGE_TYPE_REQUEST_LEAVE_GAMEPLAY>;
using announce_new_game_message = empty_message<NETWORK_MESSAGE_TYPE_ANNOUNCE_NEW_GAME>;
using server_clear_mod_message = empty_message<NETWORK_MESSAGE_TYPE_SERVER_CLEAR_MOD>;

// A message that carries one byte string.
template <uint8_t MESSAGE_TYPE>
struct text_message {
    static constexpr uint8_t TYPE = MESSAGE_TYPE;
    std::string text;
    bool operator==(const text_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.text); }
};

using server_name_message = text_message<NETWORK_MESSAGE_TYPE_SERVER_NAME>;
using server_motd_message = text_message<NETWORK_MESSAGE_TYPE_SERVER_MOTD>;
using server_mod_message = text_message<NETWORK_MESSAGE_TYPE_SERVER_MOD>;

struct supply_identification_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_SUPPLY_IDENTIFICATION;
    int32_t build = 0;
    std::string name;
    int32_t handedness = -1;
    bool operator==(const supply_identification_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.build);
        v.plain(m.name);
        v.plain(m.handedness);
    }
};

struct confirm_identification_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CONFIRM_IDENTIFICATION;
    int32_t client_id = 0;
    bool operator==(const confirm_identification_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.client_id); }
};

struct client_connected_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CLIENT_CONNECTED;
    int32_t client_id = 0;
    std::string name;
    bool operator==(const client_connected_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.client_id);
        v.plain(m.name);
    }
};

struct client_disconnected_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CLIENT_DISCONNECTED;
    int32_t client_id = 0;
    bool operator==(const client_disconnected_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.client_id); }
};

struct invalid_version_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_INVALID_VERSION;
    int32_t server_build = 0;
    bool operator==(const invalid_version_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.server_build); }
};

struct active_object_remove_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_ACTIVE_OBJECT_REMOVE;
    int32_t active_object_id = 0;
    bool operator==(const active_object_remove_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.active_object_id); }
};

// The control inputs that changed since the client's previous send; a field that is
// empty was not in the message and leaves the skater's input as it is.
struct client_user_update_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CLIENT_USER_UPDATE;
    static constexpr bool TAGGED = true;
    std::optional<uint8_t> leg_state;
    std::optional<uint8_t> movement_state;
    std::optional<uint8_t> turning_state;
    std::optional<float> blade_angle;
    std::optional<std::array<float, 2>> stick_rotation; // pitch, then yaw
    std::optional<std::array<float, 2>> body_rotation;  // pitch, then yaw
    bool operator==(const client_user_update_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.tag(NETWORK_DATA_TYPE_PLAYER_LEG_STATE, m.leg_state);
        v.tag(NETWORK_DATA_TYPE_PLAYER_MOVEMENT_STATE, m.movement_state);
        v.tag(NETWORK_DATA_TYPE_PLAYER_TURNING_STATE, m.turning_state);
        v.tag(NETWORK_DATA_TYPE_PLAYER_STICK_ANGLE, m.blade_angle);
        v.tag(NETWORK_DATA_TYPE_PLAYER_STICK_ROTATION, m.stick_rotation);
        v.tag(NETWORK_DATA_TYPE_PLAYER_BODY_ROTATION, m.body_rotation);
    }
};

// World-state records: fixed sizes, 29 bytes for an active object and 77 for a skater
// with its tag.
struct translation_active_object {
    int32_t id = 0;
    network_pose pose{};
    bool operator==(const translation_active_object&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.plain(m.pose);
    }
};

struct translation_player {
    int32_t id = 0;
    network_pose upper_body{};
    network_pose lower_body{};
    network_pose stick{};
    bool operator==(const translation_player&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.plain(m.upper_body);
        v.plain(m.lower_body);
        v.plain(m.stick);
    }
};

// The per-tick world state: every active object, then every skater.
struct translation_pack_update_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_TRANSLATION_PACK_UPDATE;
    static constexpr bool TAGGED = true;
    int32_t server_time = 0;
    std::vector<translation_active_object> active_objects;
    std::vector<translation_player> players;
    bool operator==(const translation_pack_update_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.server_time);
        v.tag_each(NETWORK_DATA_TYPE_TRANSLATION_TYPE_ACTIVE_OBJECT, m.active_objects);
        v.tag_each(NETWORK_DATA_TYPE_TRANSLATION_TYPE_PLAYER, m.players);
    }
};

struct request_enter_gameplay_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_REQUEST_ENTER_GAMEPLAY;
    int32_t team_id = 0;
    int32_t position_id = 0;
    bool operator==(const request_enter_gameplay_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.team_id);
        v.plain(m.position_id);
    }
};

struct announce_enter_gameplay_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_ANNOUNCE_ENTER_GAMEPLAY;
    int32_t client_id = 0;
    int32_t player_id = 0;
    int32_t team_id = 0;
    int32_t position_id = 0;
    bool operator==(const announce_enter_gameplay_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.client_id);
        v.plain(m.player_id);
        v.plain(m.team_id);
        v.plain(m.position_id);
    }
};

struct announce_leave_gameplay_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_ANNOUNCE_LEAVE_GAMEPLAY;
    int32_t client_id = 0;
    bool operator==(const announce_leave_gameplay_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.client_id); }
};

struct server_map_size_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_SERVER_MAP_SIZE;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const server_map_size_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.width);
        v.plain(m.height);
    }
};

struct server_tick_rate_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_SERVER_TICK_RATE;
    uint8_t tick_rate = 0;
    bool operator==(const server_tick_rate_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.tick_rate); }
};

// The tags of a game action's eight values, in order (the last four are named FLOAT on
// the wire but carry int32 values like the others).
inline constexpr std::array<uint8_t, 8> NETWORK_GAME_ACTION_VALUE_TAGS = {
    NETWORK_DATA_TYPE_GAME_ACTION_INT_1,   NETWORK_DATA_TYPE_GAME_ACTION_INT_2,   NETWORK_DATA_TYPE_GAME_ACTION_INT_3,
    NETWORK_DATA_TYPE_GAME_ACTION_INT_4,   NETWORK_DATA_TYPE_GAME_ACTION_FLOAT_1, NETWORK_DATA_TYPE_GAME_ACTION_FLOAT_2,
    NETWORK_DATA_TYPE_GAME_ACTION_FLOAT_3, NETWORK_DATA_TYPE_GAME_ACTION_FLOAT_4,
};

// One game action; fields that are 0 stay off the wire.
struct game_action_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_GAME_ACTION;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    uint8_t type = 0;
    uint8_t sub_type = 0;
    std::array<int32_t, 8> values{};
    bool operator==(const game_action_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.plain(m.type);
        v.tag_if(m.sub_type != 0, NETWORK_DATA_TYPE_GAME_ACTION_SUB_TYPE, m.sub_type);
        for (size_t i = 0; i < m.values.size(); ++i)
            v.tag_if(m.values[i] != 0, NETWORK_GAME_ACTION_VALUE_TAGS[i], m.values[i]);
    }
};

// The clock and state values that changed for one client; empty fields were not sent.
struct game_update_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_GAME_UPDATE;
    static constexpr bool TAGGED = true;
    std::optional<int32_t> game_state;
    std::optional<int32_t> game_clock;
    std::optional<int32_t> game_round;
    std::optional<int32_t> game_pause_time;
    bool operator==(const game_update_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.tag(NETWORK_DATA_TYPE_GAME_UPDATE_STATE, m.game_state);
        v.tag(NETWORK_DATA_TYPE_GAME_UPDATE_CLOCK, m.game_clock);
        v.tag(NETWORK_DATA_TYPE_GAME_UPDATE_ROUND, m.game_round);
        v.tag(NETWORK_DATA_TYPE_GAME_UPDATE_PAUSE_TIME, m.game_pause_time);
    }
};

// All statistic values of one client: an int32 count, then that many floats. A count
// that is negative or larger than the message can hold reads as no values and makes the
// packet invalid.
struct statistic_update_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_STATISTIC_UPDATE;
    int32_t client_id = 0;
    std::vector<float> values;
    bool operator==(const statistic_update_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.client_id);
        v.plain(m.values);
    }
};

struct score_update_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_SCORE_UPDATE;
    int32_t team_id = 0;
    int32_t score = 0;
    bool operator==(const score_update_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.team_id);
        v.plain(m.score);
    }
};

struct focus_active_object_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_FOCUS_ACTIVE_OBJECT;
    int32_t active_object_id = 0;
    bool operator==(const focus_active_object_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.active_object_id); }
};

// A chat line as a client sends it; a line that begins with "/" is a command.
struct chat_to_server_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CHAT_MESSAGE;
    std::wstring text;
    bool operator==(const chat_to_server_message&) const = default;
    static void layout(auto& v, auto& m) { v.plain(m.text); }
};

// A chat line as the server relays it, or a notice (sender 0, kind 0).
struct chat_to_client_message {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CHAT_MESSAGE;
    int32_t sender_id = 0;
    uint8_t kind = NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE;
    std::wstring text;
    bool operator==(const chat_to_client_message&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.sender_id);
        v.plain(m.kind);
        v.plain(m.text);
    }
};
