/*
 * Turns a received packet into the receiver's variant. decode reads the type byte, and decode_as
 * tries the alternatives from index 1 on, skipping std::monostate, and parses the body into the
 * first whose TYPE matches. A type that no alternative has yields std::monostate. The
 * static_asserts check at compile time that every listed message travels in its variant's
 * direction.
 */
#include "net/message_decoder.h"

#include <cstddef>

#include "net/message_codec.h"

namespace {

template <class variant, size_t index = 1>
variant decode_as(uint8_t type, network_packet& packet)
{
    if constexpr (index == std::variant_size_v<variant>) {
        return std::monostate{};
    } else {
        using message = std::variant_alternative_t<index, variant>;
        if (message::TYPE != type) return decode_as<variant, index + 1>(type, packet);
        message decoded;
        parse_message_body(packet, decoded);
        return decoded;
    }
}

template <class variant>
variant decode(network_packet& packet)
{
    uint8_t type = 0;
    packet >> type;
    // Without this check, a packet with no type byte would be matched against type 0.
    if (!packet) return std::monostate{};
    return decode_as<variant>(type, packet);
}

// Every message listed for a side must travel in that direction in the catalogue.
template <class variant, bool (*travels)(uint8_t), size_t index = 1>
constexpr bool all_travel()
{
    if constexpr (index == std::variant_size_v<variant>) {
        return true;
    } else {
        return travels(std::variant_alternative_t<index, variant>::TYPE) && all_travel<variant, travels, index + 1>();
    }
}

static_assert(all_travel<client_message, network_message_to_server>());
static_assert(all_travel<server_message, network_message_to_client>());

} // namespace

client_message decode_client_message(network_packet& packet)
{
    return decode<client_message>(packet);
}

server_message decode_server_message(network_packet& packet)
{
    return decode<server_message>(packet);
}
