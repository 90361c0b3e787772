#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "net/message_send.h"
#include "net/protocol.h"

// One message as a remote client received it: its bytes (pad byte included), the
// channel and whether it came reliably.
struct received_message {
    std::vector<uint8_t> data;
    uint8_t channel = 0;
    bool reliable = false;
};

// A listening host and one client host connected to it over loopback, on a port the
// system picks. Every wait is a bounded number of short services.
class net_loopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(enet_initialize(), 0);
        ENetAddress listen{};
        enet_address_set_host(&listen, "127.0.0.1");
        listen.port = 0;
        server = enet_host_create(&listen, 4, NETWORK_CHANNEL_COUNT, 0, 0);
        ASSERT_NE(server, nullptr);
        remote = enet_host_create(nullptr, 1, 2, 0, 0);
        ASSERT_NE(remote, nullptr);
        ENetAddress target{};
        enet_address_set_host(&target, "127.0.0.1");
        target.port = server->address.port;
        ASSERT_NE(enet_host_connect(remote, &target, 2, 0), nullptr);

        bool remote_connected = false;
        for (int i = 0; i < 400 && (!server_peer || !remote_connected); ++i) {
            ENetEvent event;
            if (enet_host_service(server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                server_peer = event.peer;
            if (enet_host_service(remote, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                remote_connected = true;
        }
        ASSERT_NE(server_peer, nullptr);
        ASSERT_TRUE(remote_connected);
    }

    void TearDown() override
    {
        if (remote) enet_host_destroy(remote);
        if (server) enet_host_destroy(server);
        enet_deinitialize();
    }

    // The next message the client host receives, if one arrives within the bound.
    std::optional<received_message> next_received(int services = 400)
    {
        for (int i = 0; i < services; ++i) {
            enet_host_flush(server);
            ENetEvent event;
            if (enet_host_service(remote, &event, 1) <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            network_packet packet = packet_from_enet(event.packet);
            received_message message{packet.data, event.channelID,
                                     (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0};
            enet_packet_destroy(event.packet);
            return message;
        }
        return std::nullopt;
    }

    // The type bytes of everything that arrives until the line has been quiet a while.
    std::vector<uint8_t> received_types()
    {
        std::vector<uint8_t> types;
        while (std::optional<received_message> message = next_received(50))
            if (!message->data.empty()) types.push_back(message->data[0]);
        return types;
    }

    ENetHost* server = nullptr;
    ENetHost* remote = nullptr;
    ENetPeer* server_peer = nullptr;
};
