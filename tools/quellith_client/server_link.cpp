/*
 * Wraps one ENet client host and its server peer. open drops any earlier connection and starts
 * connecting; service drains events, tracking connect and disconnect and passing on each received
 * packet; send works only while connected; close may say goodbye first, then frees everything and
 * returns to closed.
 */
#include "quellith_client/server_link.h"

#include "net/protocol.h"

namespace {

// A client needs the two channels that carry traffic.
constexpr size_t CLIENT_CHANNELS = 2;

} // namespace

server_link::~server_link()
{
    // A zero wait skips the goodbye, so destruction never waits for the server.
    close(0);
}

bool server_link::open(const std::string& host_name, uint16_t port)
{
    // Whatever was open before is torn down first, so the same object can be opened again after a
    // lost link.
    close(0);
    ENetAddress address{};
    if (enet_address_set_host(&address, host_name.c_str()) != 0) {
        last_error = "cannot resolve host " + host_name;
        return false;
    }
    address.port = port;
    // One peer slot, two channels, and no bandwidth limits.
    host = enet_host_create(nullptr, 1, CLIENT_CHANNELS, 0, 0);
    if (!host) {
        last_error = "cannot create a client socket";
        return false;
    }
    peer = enet_host_connect(host, &address, CLIENT_CHANNELS, 0);
    if (!peer) {
        last_error = "cannot start a connection to " + host_name;
        enet_host_destroy(host);
        host = nullptr;
        return false;
    }
    now_state = state::connecting;
    return true;
}

void server_link::service(const receiver& receive)
{
    if (!host) return;
    ENetEvent event;
    // host is tested again on each pass, so the loop stops if a receiver call closes the link.
    while (host && enet_host_service(host, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            now_state = state::connected;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            now_state = state::lost;
            peer = nullptr;
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            network_packet packet = packet_from_enet(event.packet);
            // Read before enet_packet_destroy frees event.packet.
            const size_t wire_bytes = event.packet->dataLength;
            const uint8_t channel = event.channelID;
            enet_packet_destroy(event.packet);
            receive(packet, wire_bytes, channel);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
}

bool server_link::send(const network_packet& packet, uint8_t channel, bool reliable)
{
    if (now_state != state::connected) return false;
    return send_message(peer, packet, channel, reliable);
}

void server_link::close(int wait_ms)
{
    if (!host) return;
    // Only a connected peer with a positive wait is asked to disconnect; in every other case the
    // peer is reset at once below.
    if (peer && now_state == state::connected && wait_ms > 0) {
        enet_peer_disconnect(peer, 0);
        ENetEvent event;
        // Bounded: one wait per millisecond at most, then the peer is dropped regardless.
        for (int waited = 0; waited < wait_ms; ++waited) {
            if (enet_host_service(host, &event, 1) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                peer = nullptr;
                break;
            }
        }
    }
    // peer is null here if the server acknowledged the goodbye; otherwise the reset drops it
    // without telling the server.
    if (peer) enet_peer_reset(peer);
    enet_host_destroy(host);
    host = nullptr;
    peer = nullptr;
    now_state = state::closed;
}
