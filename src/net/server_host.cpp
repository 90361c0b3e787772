#include "net/server_host.h"

#include <cstdlib>
#include <cstring>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/metrics.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "net/server_bans.h"

namespace {

// The host's own traffic totals move into the metrics and start again from 0, so its 32-bit
// counters never overflow.
void collect_host_traffic(ENetHost& host)
{
    server_metrics& metrics = server_metrics_now();
    metrics.bytes_sent.add(host.totalSentData);
    metrics.packets_sent.add(host.totalSentPackets);
    metrics.bytes_received.add(host.totalReceivedData);
    metrics.packets_received.add(host.totalReceivedPackets);
    host.totalSentData = host.totalSentPackets = host.totalReceivedData = host.totalReceivedPackets = 0;
}

} // namespace

uint32_t address_number(const ENetAddress& address)
{
    // ENet keeps the address in network byte order: the bytes in memory are a, b, c, d.
    uint8_t bytes[4];
    std::memcpy(bytes, &address.host, sizeof(bytes));
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string peer_address_text(const ENetAddress& address)
{
    return std::to_string(address_number(address)) + std::to_string(address.port);
}

size_t connected_peer_count(const ENetHost* host)
{
    size_t count = 0;
    for (size_t i = 0; i < host->peerCount; ++i)
        if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED && host->peers[i].state != ENET_PEER_STATE_ZOMBIE)
            ++count;
    return count;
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
    // ENet counts the peers of the connecting address (half-open ones included) before it
    // gives a connect request a slot, and drops the request unanswered when the address
    // already holds this many. That is the earliest point a connection can be refused, and
    // it means half-open connects from one address (never acknowledged, each held until it
    // times out) fill at most this many of the 32 slots: nobody else is kept out. A larger
    // peer table would only move the limit, and an intercept hook sees datagrams, not
    // peers, so it would have to repeat this count.
    server_host->duplicatePeers = static_cast<size_t>(limits.max_connections_per_address);
    server_host->maximumPacketSize = SERVER_MAXIMUM_PACKET_SIZE;
    server_host->maximumWaitingData = SERVER_MAXIMUM_WAITING_DATA;
    server_metrics_now().client_slots.set(static_cast<int64_t>(SERVER_PEER_COUNT));
    banned_hosts = load_bans(SERVER_BANS_FILE);
    return true;
}

void engine_instance::server_deinitialize()
{
    console_line("Deinitializing server...");
    if (server_host) enet_host_destroy(server_host);
    server_host = nullptr;
    unidentified_peers.clear();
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
    disconnect_late_identifiers();
    server_send_update();
    // Whatever this iteration queued (the world state above, replies, events of the pass
    // and the game actions) leaves now, not at the next service after the loop's wait.
    if (server_host) {
        server_metrics_now().host_sending(process_clock::now_us());
        enet_host_flush(server_host);
        collect_host_traffic(*server_host);
    }
}

void engine_instance::server_disconnect_all()
{
    if (!server_host) return;
    bool any = false;
    for (size_t i = 0; i < server_host->peerCount; ++i) {
        ENetPeer* peer = &server_host->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) continue;
        enet_peer_disconnect(peer, 0);
        any = true;
    }
    if (!any) return;
    enet_host_flush(server_host);
    // The disconnections are acknowledged within a round trip; a lost one is sent again
    // while we wait. A peer that does not answer is not waited for beyond the bound: it
    // times out on its side as it would have without the notice.
    ENetEvent event;
    for (int round = 0; round < SERVER_SHUTDOWN_SERVICE_ROUNDS && connected_peer_count(server_host) > 0; ++round) {
        if (enet_host_service(server_host, &event, SERVER_SHUTDOWN_SERVICE_MS) > 0 &&
            event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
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
    forget_unidentified_peer(peer);
    unidentified_peers.push_back({peer, process_clock::now()});
    send_message(peer, request_identification_message{});
}

void engine_instance::forget_unidentified_peer(ENetPeer* peer)
{
    std::erase_if(unidentified_peers, [peer](const unidentified_peer& entry) { return entry.peer == peer; });
}

void engine_instance::disconnect_late_identifiers()
{
    const int32_t now = process_clock::now();
    std::erase_if(unidentified_peers, [&](const unidentified_peer& entry) {
        if (entry.peer->state != ENET_PEER_STATE_CONNECTED) return true; // already on its way out
        if (process_clock::elapsed(now, entry.connected_at) < SERVER_IDENTIFICATION_DEADLINE_MS) return false;
        console_line(peer_address_text(entry.peer->address) + " did not identify in time; disconnecting.");
        enet_peer_disconnect(entry.peer, 0);
        return true;
    });
}

void engine_instance::server_handle_disconnect(ENetPeer* peer)
{
    forget_unidentified_peer(peer);
    client* participant = static_cast<client*>(peer->data);
    if (!participant) {
        // A peer that never identified has no name; it is named like its connect line.
        console_line(peer_address_text(peer->address) + " disconnected.");
        return;
    }
    console_line(console_escaped(participant->name) + " disconnected.");
    if (participant->_player) {
        request_leave_team(participant);
        broadcast_message(*this, client_disconnected_message{participant->id});
    }
    participant->peer = nullptr;
    participant->unload();
    peer->data = nullptr;
}
