/*
 * Exercises the server's network host over real loopback peers: the host's limits, the console
 * lines for connects and departures, the identification handshake and the order of what follows
 * it. It also covers how the server handles peers that never identify, identify twice, or send
 * oversized or random data. The fixture connects raw test clients, and joined also sends
 * identification. HANDSHAKE_HEAD is the fixed order of message types an accepted client receives
 * first, and several tests compare event lists against it. The address helpers are checked on
 * their own because the console names a peer by address number followed by port.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/console.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/server_host.h"
#include "support/test_client.h"

namespace {

using bytes = std::vector<uint8_t>;

class server_host : public ::testing::Test {
protected:
    loopback_server server;
    engine_instance& engine = server.engine();

    std::unique_ptr<test_client> connect() { return std::make_unique<test_client>(server); }

    // Identifies with the test client's default build and handedness, which the tests below treat
    // as accepted.
    std::unique_ptr<test_client> joined(const std::string& name)
    {
        auto remote = connect();
        remote->identify(name);
        return remote;
    }
};

// Starts with the identification request sent on connect, and ends with the four messages that
// describe the running mod.
const bytes HANDSHAKE_HEAD = {
    NETWORK_MESSAGE_TYPE_REQUEST_IDENTIFICATION,
    NETWORK_MESSAGE_TYPE_SERVER_NAME,
    NETWORK_MESSAGE_TYPE_SERVER_MOTD,
    NETWORK_MESSAGE_TYPE_CLIENT_CONNECTED,
    NETWORK_MESSAGE_TYPE_CONFIRM_IDENTIFICATION,
    NETWORK_MESSAGE_TYPE_SERVER_MOD,
    NETWORK_MESSAGE_TYPE_SERVER_MAP_SIZE,
    NETWORK_MESSAGE_TYPE_SERVER_TICK_RATE,
    NETWORK_MESSAGE_TYPE_ENGINE_OPTIONS,
};

} // namespace

TEST(server_address, NamesAPeerByItsAddressNumberAndPort)
{
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 50000;
    EXPECT_EQ(address_number(address), 16777343u);
    // The text is the address number followed directly by the port, with no separator: "16777343"
    // + "50000".
    EXPECT_EQ(peer_address_text(address), "1677734350000");
    enet_address_set_host_ip(&address, "1.2.3.4");
    EXPECT_EQ(address_number(address), 1u + 256u * 2 + 65536u * 3 + 16777216u * 4);
}

TEST_F(server_host, LimitsWhatOnePeerCanMakeItHold)
{
    ASSERT_NE(engine.server_host, nullptr);
    // The host allows 32 peers and 6 channels each.
    EXPECT_EQ(engine.server_host->peerCount, 32u);
    EXPECT_EQ(engine.server_host->channelLimit, 6u);
    EXPECT_EQ(engine.server_host->maximumPacketSize, SERVER_MAXIMUM_PACKET_SIZE);
    EXPECT_EQ(engine.server_host->maximumWaitingData, SERVER_MAXIMUM_WAITING_DATA);
    // The packet cap must be below ENet's default, so a peer can make the host take in less than
    // ENet would allow.
    EXPECT_LT(SERVER_MAXIMUM_PACKET_SIZE, size_t{ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE});
}

TEST_F(server_host, ConnectLineNamesTheAddressAndAsksForIdentification)
{
    captured_console out;
    auto remote = connect();
    remote->pump(20);
    std::string output = out.take();
    ASSERT_TRUE(remote->connected());
    ENetAddress local{};
    ASSERT_EQ(enet_socket_get_address(remote->host->socket, &local), 0);
    // The connect line names the peer by address number plus its own local port, found from the
    // client's socket.
    EXPECT_NE(output.find("16777343" + std::to_string(local.port) + " has connected.\n"), std::string::npos) << output;
    // Before identifying, the peer has been sent only the identification request.
    EXPECT_EQ(remote->event_types(), bytes{NETWORK_MESSAGE_TYPE_REQUEST_IDENTIFICATION});
}

// The world state goes out in the service that made it: the client receives it while the
// server does nothing more, instead of at the server's next service after its wait.
TEST_F(server_host, WorldStateLeavesWithoutAnotherService)
{
    auto remote = joined("prompt");
    remote->clear();
    // A full second on the clock makes this tick send a world-state update.
    server.clock.advance(1000);
    server.tick();
    // Only the client listens after the tick, up to 500 times, so the update must already have
    // left during that one service.
    for (int i = 0; i < 500 && remote->count<translation_pack_update_message>() == 0; ++i) remote->listen(1);
    EXPECT_EQ(remote->count<translation_pack_update_message>(), 1u);
}

TEST_F(server_host, HandshakeByBuild)
{
    struct build_case {
        int32_t build;
        bool accepted;
    };
    // One below the server's build is refused; the server's own and a newer one are taken.
    for (build_case c : {build_case{100022, false}, build_case{100023, true}, build_case{100024, true}}) {
        SCOPED_TRACE(c.build);
        size_t before = engine.clients.size();
        captured_console out;
        auto remote = connect();
        remote->identify("skater", c.build);
        std::string output = out.take();
        if (!c.accepted) {
            EXPECT_EQ(remote->event_types(),
                      (bytes{NETWORK_MESSAGE_TYPE_REQUEST_IDENTIFICATION, NETWORK_MESSAGE_TYPE_INVALID_VERSION}));
            ASSERT_EQ(remote->count<invalid_version_message>(), 1u);
            EXPECT_EQ(remote->all<invalid_version_message>()[0].server_build, 100023);
            EXPECT_EQ(engine.clients.size(), before);
            // A refused build gets an invalid-version message and adds no record, but the
            // connection stays open.
            EXPECT_TRUE(remote->connected()); // left open
            continue;
        }
        ASSERT_EQ(engine.clients.size(), before + 1);
        client* record = engine.clients.back();
        bytes types = remote->event_types();
        ASSERT_GE(types.size(), HANDSHAKE_HEAD.size());
        EXPECT_EQ(bytes(types.begin(), types.begin() + HANDSHAKE_HEAD.size()), HANDSHAKE_HEAD);
        EXPECT_EQ(remote->all<server_name_message>()[0].text, "Test Server");
        EXPECT_EQ(remote->all<server_motd_message>()[0].text, "Test Motd");
        EXPECT_EQ(remote->all<client_connected_message>()[0], (client_connected_message{record->id, "skater"}));
        EXPECT_EQ(remote->id(), record->id);
        EXPECT_NE(
            output.find("The new client's name is skater and has been given id " + std::to_string(record->id) + "\n"),
            std::string::npos);
        // The new record is appended to both client lists, and the peer's data points back to it,
        // which is how a departure later finds the record.
        EXPECT_EQ(engine.network_clients.back(), record);
        EXPECT_EQ(record->peer->data, record);
    }
}

TEST_F(server_host, FullContentsFollowTheConfirmationInOrder)
{
    // Two teams, six positions and three statistics, so the listing counts after the handshake can
    // be told apart.
    for (int i = 0; i < 2; ++i) engine.create_team();
    for (int i = 0; i < 6; ++i) engine.create_position();
    for (int i = 0; i < 3; ++i) engine.create_statistic();
    captured_console out;
    auto remote = joined("skater");
    out.take();

    bytes expected = HANDSHAKE_HEAD;
    expected.insert(expected.end(), 2, NETWORK_MESSAGE_TYPE_TEAM_LISTING);
    expected.insert(expected.end(), 6, NETWORK_MESSAGE_TYPE_POSITION_LISTING);
    expected.insert(expected.end(), 3, NETWORK_MESSAGE_TYPE_STATISTIC_LISTING);
    // After the listings come one client listing and one statistic update, whose values match the
    // three statistics.
    expected.push_back(NETWORK_MESSAGE_TYPE_CLIENT_LISTING);
    expected.push_back(NETWORK_MESSAGE_TYPE_STATISTIC_UPDATE);
    EXPECT_EQ(remote->event_types(), expected);
    EXPECT_EQ(remote->all<statistic_update_message>()[0].values.size(), 3u);
}

TEST_F(server_host, HandednessOtherThanOneIsLeft)
{
    // Only 1 stays 1; 0, 2, -5 and -1 all become -1.
    for (int32_t given : {1, 0, 2, -5, -1}) {
        captured_console out;
        auto remote = connect();
        remote->identify("skater", 100023, given);
        out.take();
        ASSERT_FALSE(engine.clients.empty());
        EXPECT_EQ(engine.clients.back()->handedness, given == 1 ? 1 : -1) << given;
    }
}

TEST_F(server_host, APeerHoldsAtMostOneClientRecord)
{
    captured_console out;
    auto remote = joined("first");
    ASSERT_EQ(engine.clients.size(), 1u);
    client* record = engine.clients[0];
    remote->clear();

    // Another identification, accepted or refused, changes nothing for an identified peer.
    for (int32_t build : {100023, 100022}) {
        remote->send(supply_identification_message{build, "second", 1});
        remote->pump(40);
        ASSERT_EQ(engine.clients.size(), 1u);
        EXPECT_EQ(engine.clients[0], record);
        EXPECT_EQ(record->name, "first");
        EXPECT_EQ(record->peer->data, record);
    }
    // The repeated identifications get no reply of any kind.
    EXPECT_EQ(remote->event_types(), bytes{});

    // So its departure still finds and removes the one record.
    remote->disconnect();
    // One tick lets the server handle the disconnect.
    server_host::server.tick();
    out.take();
    EXPECT_TRUE(engine.clients.empty());
    EXPECT_TRUE(engine.network_clients.empty());
}

TEST_F(server_host, UnidentifiedPeersAreIgnored)
{
    engine.create_team();
    engine.create_position();
    captured_console out;
    auto watcher = joined("watcher");
    // This peer connects but never identifies.
    auto stranger = connect();
    stranger->pump(20);
    watcher->clear();
    stranger->clear();
    stranger->send(chat_to_server_message{L"hello"});
    // Ordinary chat, an admin login, and entry and exit requests are all ignored from an
    // unidentified peer.
    stranger->send(chat_to_server_message{L"/admin 80417"});
    stranger->send(request_enter_gameplay_message{1, 1});
    stranger->send(request_leave_gameplay_message{});
    stranger->pump(60);
    watcher->pump(20);
    out.take();
    // Neither client receives anything, and no player is created.
    EXPECT_EQ(watcher->event_types(), bytes{});
    EXPECT_EQ(stranger->event_types(), bytes{});
    EXPECT_TRUE(engine.players.empty());
}

TEST_F(server_host, DepartureOfAPeerThatNeverIdentified)
{
    captured_console out;
    auto stranger = connect();
    ENetAddress local{};
    ASSERT_EQ(enet_socket_get_address(stranger->host->socket, &local), 0);
    stranger->disconnect();
    server.tick();
    std::string output = out.take();
    // A peer without a record is named by address number and port in its departure line.
    EXPECT_NE(output.find("16777343" + std::to_string(local.port) + " disconnected.\n"), std::string::npos) << output;
}

TEST_F(server_host, DepartureInGameplayIsAnnouncedSpectatorsLeaveSilently)
{
    engine.create_team();
    engine.create_position();
    captured_console out;
    auto watcher = joined("watcher");
    auto player_one = joined("player");
    auto spectator = joined("spectator");
    int32_t playing_id = player_one->id();
    player_one->send(request_enter_gameplay_message{1, 1});
    // Pumps until the engine holds a player, so the departure below is from a client in gameplay.
    player_one->pump_until([&] { return !engine.players.empty(); });
    watcher->pump(20);
    watcher->clear();

    player_one->disconnect();
    spectator->disconnect();
    watcher->pump(60);
    std::string output = out.take();
    EXPECT_NE(output.find("player disconnected.\n"), std::string::npos);
    EXPECT_NE(output.find("spectator disconnected.\n"), std::string::npos);
    // The watcher hears only two events, both for the playing client: a leave announcement
    // followed by the disconnect. The spectator's departure sends the watcher nothing.
    EXPECT_EQ(watcher->event_types(),
              (bytes{NETWORK_MESSAGE_TYPE_ANNOUNCE_LEAVE_GAMEPLAY, NETWORK_MESSAGE_TYPE_CLIENT_DISCONNECTED}));
    EXPECT_EQ(watcher->all<announce_leave_gameplay_message>()[0].client_id, playing_id);
    EXPECT_EQ(watcher->all<client_disconnected_message>()[0].client_id, playing_id);
    // Only the watcher's record remains, and no player is left.
    EXPECT_EQ(engine.clients.size(), 1u);
    EXPECT_TRUE(engine.players.empty());
}

TEST_F(server_host, OversizedMessageIsDroppedAndHonestPeersCarryOn)
{
    captured_console out;
    auto honest = joined("honest");
    auto hostile = joined("hostile");
    honest->clear();

    // A chat line just over the cap (four bytes a character on the wire).
    std::wstring huge(SERVER_MAXIMUM_PACKET_SIZE / 4 + 16, L'x');
    hostile->send(chat_to_server_message{huge});
    hostile->pump(100);
    honest->send(chat_to_server_message{L"still here"});
    // The first client's chat must still be relayed after the oversized packet has been dropped.
    honest->pump_until([&] { return honest->count<chat_to_client_message>() > 0; });
    out.take();

    std::vector<chat_to_client_message> chat = honest->all<chat_to_client_message>();
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].text, L"still here");
}

TEST_F(server_host, GarbageFromAPlayingClientLeavesTheServerWorking)
{
    engine.create_team();
    engine.create_position();
    captured_console out;
    auto hostile = joined("hostile");
    hostile->send(request_enter_gameplay_message{1, 1});
    hostile->pump(30);
    auto honest = joined("honest");

    // Every handled type with random tails, cut anywhere, plus unknown types.
    std::mt19937 random(20261213);
    const uint8_t types[] = {11, 44, 50, 52, 90, 0, 45, 255};
    for (int i = 0; i < 300; ++i) {
        // Each message is one type byte followed by 0 to 23 random bytes, sent on channel 0 or 1.
        bytes message{types[random() % std::size(types)]};
        size_t length = random() % 24;
        for (size_t j = 0; j < length; ++j) message.push_back(static_cast<uint8_t>(random()));
        hostile->send_bytes(message, static_cast<uint8_t>(random() % 2), true);
        // Pumping every 50 messages lets the server take the data in batches as it goes.
        if (i % 50 == 0) hostile->pump(5);
    }
    hostile->pump(100);
    honest->clear();
    honest->send(chat_to_server_message{L"still fine"});
    auto relayed = [&] {
        for (const chat_to_client_message& message : honest->all<chat_to_client_message>())
            if (message.text == L"still fine" && message.sender_id == honest->id()) return true;
        return false;
    };
    // The server still relays the second client's chat with the right sender id.
    EXPECT_TRUE(honest->pump_until(relayed));
    out.take();
    // The noisy client may have been dropped, but no extra record may have been created.
    EXPECT_LE(engine.clients.size(), 2u);
}

// A name that carries a line break cannot forge a console line: each line that names the
// client is one line with the break escaped, while the wire carries the name unchanged.
TEST_F(server_host, ControlCharactersInANameStayOnOneConsoleLine)
{
    // A name holding a line feed and a carriage return.
    const std::string name = "x\nPlayer X is admin\r";
    captured_console out;
    auto remote = joined(name);
    remote->disconnect();
    server.tick();
    const std::string output = out.take();

    // Each control character is written as \x followed by two hex digits, so the name stays on one
    // console line.
    const std::string escaped = "x\\x0APlayer X is admin\\x0D";
    EXPECT_NE(output.find("\nThe new client's name is " + escaped + " and has been given id 1\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("\n" + escaped + " disconnected.\n"), std::string::npos) << output;
    // No console line may start with the forged text, and no raw carriage return may be written.
    EXPECT_EQ(output.find("\nPlayer X"), std::string::npos) << output;
    EXPECT_EQ(output.find('\r'), std::string::npos) << output;

    const std::vector<client_connected_message> announced = remote->all<client_connected_message>();
    ASSERT_EQ(announced.size(), 1u);
    // The escaping applies only to the console; other clients receive the name unchanged.
    EXPECT_EQ(announced[0].name, name);
}
