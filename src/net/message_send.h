#pragma once
#include <cstdint>

#include <enet/enet.h>

#include "net/message_codec.h"
#include "net/network_packet.h"
#include "net/protocol.h"

class engine_instance;

// Framing: every message is one ENet packet holding the message bytes and one pad byte
// after them (always 0; receivers never read it). Reliable messages go with
// ENET_PACKET_FLAG_RELIABLE, the others with ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT.

// Sends to one peer. False (and nothing sent) without a peer or when ENet refuses.
bool send_message(ENetPeer* peer, const network_packet& packet, uint8_t channel, bool reliable);

// Sends to every connected peer of the host, identified or not. Without a host (the
// server has not started, or could not) nothing is sent.
void broadcast_message(ENetHost* host, const network_packet& packet, uint8_t channel, bool reliable);
void broadcast_message(const engine_instance& engine, const network_packet& packet, uint8_t channel, bool reliable);

// Sends to each of the engine's clients that has a peer, one send each (bots have none).
void send_to_each_client(const engine_instance& engine, const network_packet& packet, uint8_t channel, bool reliable);

// A received ENet packet copied whole (pad byte included) into a fresh packet.
network_packet packet_from_enet(const ENetPacket* received);

// Typed forms: build the message and send it on the channel and with the delivery that
// the catalogue gives its type.
template <class M>
requires requires
{
    M::TYPE;
}
bool send_message(ENetPeer* peer, const M& message)
{
    constexpr network_message_info info = network_message_info_of(M::TYPE);
    return send_message(peer, build_message(message), info.channel, info.delivery == network_delivery::RELIABLE);
}

template <class M>
requires requires
{
    M::TYPE;
}
void broadcast_message(const engine_instance& engine, const M& message)
{
    constexpr network_message_info info = network_message_info_of(M::TYPE);
    broadcast_message(engine, build_message(message), info.channel, info.delivery == network_delivery::RELIABLE);
}

template <class M>
requires requires
{
    M::TYPE;
}
void send_to_each_client(const engine_instance& engine, const M& message)
{
    constexpr network_message_info info = network_message_info_of(M::TYPE);
    send_to_each_client(engine, build_message(message), info.channel, info.delivery == network_delivery::RELIABLE);
}
