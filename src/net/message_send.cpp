#include "net/message_send.h"

#include <cstring>

#include "engine/engine_instance.h"
#include "net/client.h"

namespace {

// The pad byte that follows every message on the wire.
constexpr uint8_t NETWORK_PAD_BYTE = 0;

ENetPacket* make_enet_packet(const network_packet& packet, bool reliable)
{
    const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    const size_t size = packet.getDataSize();
    // Allocated empty and filled here: the buffer is one byte longer than the message.
    ENetPacket* created = enet_packet_create(nullptr, size + 1, flags);
    if (!created) return nullptr;
    if (size > 0) std::memcpy(created->data, packet.getData(), size);
    created->data[size] = NETWORK_PAD_BYTE;
    return created;
}

} // namespace

bool send_message(ENetPeer* peer, const network_packet& packet, uint8_t channel, bool reliable)
{
    if (!peer) return false;
    ENetPacket* created = make_enet_packet(packet, reliable);
    if (!created) return false;
    if (enet_peer_send(peer, channel, created) < 0) {
        // A refused packet stays ours.
        enet_packet_destroy(created);
        return false;
    }
    return true;
}

void broadcast_message(ENetHost* host, const network_packet& packet, uint8_t channel, bool reliable)
{
    if (!host) return;
    ENetPacket* created = make_enet_packet(packet, reliable);
    // ENet frees the packet itself when no peer took it.
    if (created) enet_host_broadcast(host, channel, created);
}

void broadcast_message(const engine_instance& engine, const network_packet& packet, uint8_t channel, bool reliable)
{
    broadcast_message(engine.server_host, packet, channel, reliable);
}

void send_to_each_client(const engine_instance& engine, const network_packet& packet, uint8_t channel, bool reliable)
{
    for (const client* participant : engine.clients)
        if (participant->peer) send_message(participant->peer, packet, channel, reliable);
}

network_packet packet_from_enet(const ENetPacket* received)
{
    network_packet packet;
    if (received) packet.append(received->data, received->dataLength);
    return packet;
}
