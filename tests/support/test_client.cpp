/*
 * Runs the engine's server on a loopback port of the system's choosing and drives real ENet client
 * hosts against it. Each test_client pump ticks the server, when there is one, and then services
 * the client host. Every received packet is decoded and stored along with its channel and size in
 * three parallel lists. identify and joined_client build on this to bring a client fully into the
 * game.
 */
#include "support/test_client.h"

#include <gtest/gtest.h>

#include "net/client.h"
#include "net/messages.h"
#include "net/server_host.h"

loopback_server::loopback_server()
{
    engine_instance& e = engine();
    // Port 0 lets the system choose, and port() reads back the port that was bound.
    e.port = 0; // the system picks a free one
    e.server_name = "Test Server";
    e.motd = "Test Motd";
    // Every test client comes from 127.0.0.1, and a hand-driven clock that stands still
    // makes any conversation a burst: tests of those limits set them themselves.
    e.limits.max_connections_per_address = static_cast<int32_t>(SERVER_PEER_COUNT);
    e.limits.chat_lines_per_minute = 0;
    EXPECT_TRUE(e.server_initialize());
}

loopback_server::~loopback_server()
{
    // Peers go with the host; their records with the test game.
    for (client* participant : engine().clients) participant->peer = nullptr;
    engine().server_deinitialize();
}

uint16_t loopback_server::port()
{
    // Returns 0 when the server host was not created.
    return engine().server_host ? engine().server_host->address.port : 0;
}

test_client::test_client(loopback_server& server, uint16_t port, const char* source) : server(&server)
{
    // A port of 0 means connecting to this server's own port.
    connect(port ? port : server.port(), source);
}

test_client::test_client(uint16_t port)
{
    // Without a server, pump only services the client and nothing ticks the engine.
    connect(port);
}

void test_client::connect(uint16_t port, const char* source)
{
    ENetAddress bound{};
    // A source address binds the client to that local IP, so tests can appear to come from
    // different addresses.
    if (source) enet_address_set_host_ip(&bound, source);
    host = enet_host_create(source ? &bound : nullptr, 1, 2, 0, 0);
    if (!host) return;
    ENetAddress target{};
    enet_address_set_host(&target, "127.0.0.1");
    target.port = port;
    peer = enet_host_connect(host, &target, 2, 0);
    if (!peer) return;
    // Waits until the handshake either succeeds or is refused.
    pump_until([this] { return is_connected || was_disconnected; }, 2000);
}

test_client::~test_client()
{
    if (host) enet_host_destroy(host);
}

void test_client::send_bytes(const std::vector<uint8_t>& bytes, uint8_t channel, bool reliable)
{
    network_packet packet;
    packet.append(bytes.data(), bytes.size());
    send_message(peer, packet, channel, reliable);
}

void test_client::pump(int rounds)
{
    for (int i = 0; i < rounds && host; ++i) {
        // The server is ticked before each client service so its replies are sent before the
        // client looks for them.
        if (server) server->tick();
        service_once();
    }
}

void test_client::listen(int rounds)
{
    // Services only the client, for when the server is driven elsewhere or is not running.
    for (int i = 0; i < rounds && host; ++i) service_once();
}

void test_client::service_once()
{
    ENetEvent event;
    // The first call waits briefly; later calls with a zero timeout drain every event already
    // queued within the same service.
    int result = enet_host_service(host, &event, 1);
    while (result > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            is_connected = true;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            is_connected = false;
            was_disconnected = true;
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            network_packet packet = packet_from_enet(event.packet);
            // These three lists are appended together, so index i refers to one message in each.
            received_sizes.push_back(packet.getDataSize());
            received_channels.push_back(event.channelID);
            received.push_back(decode_server_message(packet));
            // Keeps the id from the most recent confirmation.
            if (auto* confirmation = std::get_if<confirm_identification_message>(&received.back()))
                confirmed_id = confirmation->client_id;
            // The packet is freed only after it has been decoded.
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        result = enet_host_service(host, &event, 0);
    }
}

void test_client::identify(const std::string& name, int32_t build, int32_t handedness)
{
    send(supply_identification_message{build, name, handedness});
    // A rejected build also ends the wait, so a version mismatch does not stall here.
    pump_until([this] { return count<confirm_identification_message>() > 0 || count<invalid_version_message>() > 0; });
    // The full contents follow the confirmation in the same service.
    pump(20);
}

std::vector<uint8_t> test_client::event_types() const
{
    std::vector<uint8_t> types;
    for (size_t i = 0; i < received.size(); ++i) {
        // Only messages on the events channel count, using the channel list at the same index.
        if (received_channels[i] != NETWORK_CHANNEL_EVENTS) continue;
        std::visit(
            [&](const auto& message) {
                using type = std::decay_t<decltype(message)>;
                // Messages that did not decode are skipped.
                if constexpr (!std::is_same_v<type, std::monostate>) types.push_back(type::TYPE);
            },
            received[i]);
    }
    return types;
}

void test_client::clear()
{
    // All three lists are cleared together so their indices stay aligned; confirmed_id and the
    // connection flags are kept.
    received.clear();
    received_channels.clear();
    received_sizes.clear();
}

void test_client::disconnect()
{
    // Does nothing when there is no peer.
    if (!peer) return;
    enet_peer_disconnect(peer, 0);
    pump_until([this] { return was_disconnected; });
}

std::unique_ptr<test_client> joined_client(loopback_server& server, const std::string& name, bool cleared)
{
    auto remote = std::make_unique<test_client>(server);
    remote->identify(name);
    // Clearing drops the join traffic, so later checks see only what follows.
    if (cleared) remote->clear();
    return remote;
}
