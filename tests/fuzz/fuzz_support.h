#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "net/message_codec.h"
#include "net/message_decoder.h"

// A decoded message must encode to bytes that decode whole and encode to the very same
// bytes again: the writer and the reader agree on every layout, whatever the input was.
template <class variant, class decoder>
void check_reencoding_is_stable(const variant& decoded, decoder decode)
{
    if (std::holds_alternative<std::monostate>(decoded)) return;
    auto encode = [](const variant& message) {
        return std::visit(
            [](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
                    return network_packet();
                else
                    return build_message(value);
            },
            message);
    };
    network_packet first = encode(decoded);
    network_packet reread = first;
    variant again = decode(reread);
    if (!reread || again.index() != decoded.index()) __builtin_trap();
    if (encode(again).data != first.data) __builtin_trap();
}

inline network_packet packet_of(const uint8_t* data, size_t size)
{
    network_packet packet;
    packet.append(data, size);
    return packet;
}
