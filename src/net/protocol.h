#pragma once
#include <cstdint>

// Message types (NETWORK_MESSAGE_TYPE_*), field tags (NETWORK_DATA_TYPE_*) and how each
// message travels, all expanded from the one table in net/protocol.inl.

enum : uint8_t {
#define NETWORK_MESSAGE(name, value, direction, channel, delivery) NETWORK_MESSAGE_TYPE_##name = (value),
#include "net/protocol.inl"
#undef NETWORK_MESSAGE
};

enum : uint8_t {
#define NETWORK_DATA(name, value) NETWORK_DATA_TYPE_##name = (value),
#include "net/protocol.inl"
#undef NETWORK_DATA
    // Ends every tagged field list.
    NETWORK_DATA_END = 148,
};

// The kind byte of a chat message from the server: relayed chat, or (0) a server notice.
enum : uint8_t {
    NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE = 0,
    NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL = 1,
};

// The server's ENet host opens this many channels; only the first two carry traffic.
inline constexpr int NETWORK_CHANNEL_COUNT = 6;
inline constexpr uint8_t NETWORK_CHANNEL_EVENTS = 0; // reliable event traffic
inline constexpr uint8_t NETWORK_CHANNEL_STATE = 1;  // world state and client input

enum class network_direction : uint8_t { NEVER, TO_CLIENT, TO_SERVER, BOTH };
enum class network_delivery : uint8_t { RELIABLE, UNRELIABLE };

struct network_message_info {
    uint8_t type = 0;
    network_direction direction = network_direction::NEVER;
    uint8_t channel = NETWORK_CHANNEL_EVENTS;
    network_delivery delivery = network_delivery::RELIABLE;
};

inline constexpr network_message_info NETWORK_MESSAGES[] = {
#define NETWORK_MESSAGE(name, value, dir, chan, deliv) {value, network_direction::dir, chan, network_delivery::deliv},
#include "net/protocol.inl"
#undef NETWORK_MESSAGE
};

// The catalogue row of a message type; a type outside the catalogue gets a row with
// direction NEVER (it is neither sent nor handled).
constexpr network_message_info network_message_info_of(uint8_t type)
{
    for (const network_message_info& info : NETWORK_MESSAGES)
        if (info.type == type) return info;
    return {type, network_direction::NEVER, NETWORK_CHANNEL_EVENTS, network_delivery::RELIABLE};
}

constexpr bool network_message_to_client(uint8_t type)
{
    network_direction direction = network_message_info_of(type).direction;
    return direction == network_direction::TO_CLIENT || direction == network_direction::BOTH;
}

constexpr bool network_message_to_server(uint8_t type)
{
    network_direction direction = network_message_info_of(type).direction;
    return direction == network_direction::TO_SERVER || direction == network_direction::BOTH;
}
