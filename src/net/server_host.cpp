#include "net/server_host.h"

#include <cstdlib>
#include <cstring>

#include "app/game_instance.h"
#include "common/console.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "net/server_bans.h"

uint32_t address_number(const ENetAddress& address)
{
    // ENet keeps the address in network byte order: the bytes in memory are a, b, c, d.
    uint8_t bytes[4];
    std::memcpy(bytes, &address.host, sizeof(bytes));
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}

std::string peer_address_text(const ENetAddress& address)
{
    return std::to_string(address_number(address)) + std::to_string(address.port);
}

bool engine_instance::server_initialize()
{
    console_line("Initializing server...");
    console_line(server_name);
    console_line("Port: " + std::to_string(port));
    console_line(motd);

    if (enet_initialize() != 0) {
        console_line("An error occurred while initializing ENet.");
        return false;
    }
    static bool deinitialize_registered = false;
    if (!deinitialize_registered) deinitialize_registered = std::atexit(enet_deinitialize) == 0;

    server_address = {};
    server_address.host = ENET_HOST_ANY;
    server_address.port = static_cast<enet_uint16>(port);
    server_host = enet_host_create(&server_address, SERVER_PEER_COUNT, NETWORK_CHANNEL_COUNT, 0, 0);
    if (!server_host) {
        console_error_line("An error occurred while trying to create an ENet server host.");
        return false;
    }
    server_host->maximumPacketSize = SERVER_MAXIMUM_PACKET_SIZE;
    server_host->maximumWaitingData = SERVER_MAXIMUM_WAITING_DATA;
    banned_hosts = load_bans(SERVER_BANS_FILE);
    return true;
}

void engine_instance::server_deinitialize()
{
    console_line("Deinitializing server...");
    if (server_host) enet_host_destroy(server_host);
    server_host = nullptr;
}

void engine_instance::server_tick()
{
    // Without a host (it could not be created) there is nothing to service; the update
    // below then only keeps its clock.
    if (server_host) {
        ENetEvent event;
        while (server_host && enet_host_service(server_host, &event, 0) > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                server_handle_connect(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                server_handle_receive(event.peer, event.packet);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                server_handle_disconnect(event.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
    }
    server_send_update();
}

void engine_instance::server_handle_connect(ENetPeer* peer)
{
    console_line(peer_address_text(peer->address) + " has connected.");
    peer->data = nullptr;
    if (is_banned(banned_hosts, peer->address.host)) {
        // Refused before it can identify: the peer hears only the disconnection.
        console_line(peer_address_text(peer->address) + " is banned; connection refused.");
        enet_peer_disconnect(peer, 0);
        return;
    }
    send_message(peer, request_identification_message{});
}

void engine_instance::server_handle_disconnect(ENetPeer* peer)
{
    client* participant = static_cast<client*>(peer->data);
    if (!participant) {
        // A peer that never identified has no name; it is named like its connect line.
        console_line(peer_address_text(peer->address) + " disconnected.");
        return;
    }
    console_line(participant->name + " disconnected.");
    if (participant->_player) {
        request_leave_team(participant);
        broadcast_message(*this, client_disconnected_message{participant->id});
    }
    participant->peer = nullptr;
    participant->unload();
    peer->data = nullptr;
}
