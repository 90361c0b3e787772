/*
 * Runs client_run end to end over ENet loopback against fake_server, a scripted server that hands
 * out client ids, places and chat answers and records what clients send. The fixture creates the
 * server in SetUp and points the options at its port. run() then alternates server servicing, an
 * optional per-pass hook and tool steps on a one-millisecond clock, so millisecond timings in the
 * options map directly to pass counts. Each test sets options, sometimes drives world states
 * through the hook, and checks the exit status, the printed output and what the server recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "net/message_decoder.h"
#include "net/message_send.h"
#include "quellith_client/client_run.h"

namespace {

// A stand-in server on loopback that speaks the handshake: it asks a new connection to
// identify itself, refuses an old build, confirms the others and sends them a small game
// (two teams, two positions, one puck, the clients). It answers commands with a notice,
// relays chat, admits players to free places and records what clients send.
class fake_server {
public:
    // Port 0 lets ENet bind any free loopback port, which port() reads back; up to 8 peers can
    // connect.
    fake_server()
    {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        host = enet_host_create(&address, 8, NETWORK_CHANNEL_COUNT, 0, 0);
    }
    ~fake_server()
    {
        if (host) enet_host_destroy(host);
    }
    fake_server(const fake_server&) = delete;
    fake_server& operator=(const fake_server&) = delete;

    uint16_t port() const { return host->address.port; }

    // Waits at most a millisecond for the first event, then drains the rest.
    void service()
    {
        ENetEvent event;
        // Only the first wait may block; later calls use timeout 0, so one service drains the
        // queued events without stalling a pass by more than about a millisecond.
        for (int timeout = 1; enet_host_service(host, &event, timeout) > 0; timeout = 0) {
            // A connection gets the identification request at once and is counted whether or not
            // it ever identifies.
            if (event.type == ENET_EVENT_TYPE_CONNECT) send_message(event.peer, request_identification_message{});
            if (event.type == ENET_EVENT_TYPE_CONNECT) ++connections;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // The payload is copied out before the ENet packet is destroyed.
                network_packet packet = packet_from_enet(event.packet);
                enet_packet_destroy(event.packet);
                ++received;
                // received counts messages from every peer; when it reaches kick_after, that
                // sender is cut without its message being decoded. Erasing its id makes anything
                // else it sent ignored.
                if (kick_after > 0 && received == kick_after) {
                    enet_peer_disconnect_now(event.peer, 0);
                    ids.erase(event.peer);
                    continue;
                }
                handle(event.peer, decode_client_message(packet));
            }
        }
    }

    // One world state: every playing client's skater at `skater` (its lower body), the
    // puck at `puck`.
    void broadcast_world_state(const network_pose& skater, const network_pose& puck)
    {
        translation_pack_update_message world;
        // The puck is object PUCK_ID. Every placed client, the occupant included, gets a player
        // entry with the pose in the lower-body slot and the other slots empty.
        world.active_objects.push_back({PUCK_ID, puck});
        for (const auto& [id, place] : places) world.players.push_back({player_of(id), {}, skater, {}});
        broadcast(world);
    }

    // Client 1 plays as skater 101, which the play test expects to see printed.
    static int32_t player_of(int32_t client_id) { return 100 + client_id; }
    static constexpr int32_t PUCK_ID = 7;
    static constexpr int32_t OCCUPANT_ID = 50; // a player already on team 1, position 1

    bool answer_commands = true;
    // Compared against the running total in received.
    int kick_after = 0; // drop the sender of this many-th message (0: never)
    int received = 0;
    int connections = 0;
    std::vector<supply_identification_message> identifications;
    std::vector<std::wstring> chat_lines;
    std::vector<request_enter_gameplay_message> enter_requests;
    std::vector<client_user_update_message> inputs;
    // The occupant starts on team 1, position 1, so the first free place is team 1, position 2.
    std::map<int32_t, std::pair<int32_t, int32_t>> places{{OCCUPANT_ID, {1, 1}}}; // client id -> team, position

private:
    template <class M>
    void broadcast(const M& message)
    {
        // Each message type fixes its channel and delivery mode, and reliable types are sent
        // reliably.
        constexpr network_message_info info = network_message_info_of(M::TYPE);
        broadcast_message(host, build_message(message), info.channel, info.delivery == network_delivery::RELIABLE);
    }

    void handle(ENetPeer* peer, const client_message& message)
    {
        // An identification is handled first so that the same message can register the peer.
        // Anything from an unregistered peer, including one refused for its build, stops here.
        if (auto* identification = std::get_if<supply_identification_message>(&message))
            identify(peer, *identification);
        auto known = ids.find(peer);
        if (known == ids.end()) return;
        const int32_t id = known->second;
        if (auto* chat = std::get_if<chat_to_server_message>(&message)) {
            chat_lines.push_back(chat->text);
            // Plain chat is relayed to everyone under the sender's id. A line starting with '/' is
            // answered from sender 0 with "answer to " prefixed, or not at all when
            // answer_commands is off.
            if (!chat->text.starts_with(L"/"))
                broadcast(chat_to_client_message{id, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, chat->text});
            else if (answer_commands)
                broadcast(chat_to_client_message{0, 0, L"answer to " + chat->text});
        } else if (auto* request = std::get_if<request_enter_gameplay_message>(&message)) {
            enter_requests.push_back(*request);
            // If anyone holds the same team and position, the request fails with a chat notice and
            // places is left unchanged. A free place is recorded and announced with the player id
            // from player_of.
            for (const auto& [other, place] : places)
                if (place == std::make_pair(request->team_id, request->position_id)) {
                    broadcast(chat_to_client_message{0, 0, L"That team / position is taken"});
                    return;
                }
            places[id] = {request->team_id, request->position_id};
            broadcast(announce_enter_gameplay_message{id, player_of(id), request->team_id, request->position_id});
        } else if (auto* input = std::get_if<client_user_update_message>(&message)) {
            inputs.push_back(*input);
        }
    }

    void identify(ENetPeer* peer, const supply_identification_message& identification)
    {
        identifications.push_back(identification);
        // Builds below 100023 get invalid_version and no id, so later chat from that client is
        // never recorded.
        if (identification.build < 100023) {
            send_message(peer, invalid_version_message{100023});
            return;
        }
        // Ids count up from 1 in identification order.
        const int32_t id = ++last_id;
        ids[peer] = id;
        // This sending order is what the dump test expects right after the identification request.
        send_message(peer, server_name_message{"fake"});
        send_message(peer, server_motd_message{"hello"});
        broadcast(client_connected_message{id, identification.name});
        send_message(peer, confirm_identification_message{id});
        send_message(peer, server_mod_message{"default"});
        send_message(peer, server_tick_rate_message{30});
        for (int32_t team : {1, 2}) send_message(peer, team_listing{.id = team, .name = L"team", .abbreviation = L"T"});
        for (int32_t position : {1, 2}) send_message(peer, position_listing{position, L"pos", L"P"});
        send_message(peer, active_object_listing{.id = PUCK_ID, .type = ACTIVE_OBJECT_TYPE_PUCK});
        send_message(peer, client_listing{OCCUPANT_ID, "occupant", 1, 1, player_of(OCCUPANT_ID)});
        // The list includes the new client itself, under a placeholder name. Team, position and
        // player are filled in only for clients that hold a place, and each listing is followed by
        // a zeroed statistic.
        for (const auto& [other_peer, other_id] : ids) {
            client_listing listing{other_id, "client", {}, {}, {}};
            if (auto place = places.find(other_id); place != places.end())
                listing = {other_id, "client", place->second.first, place->second.second, player_of(other_id)};
            send_message(peer, listing);
            send_message(peer, statistic_update_message{other_id, {0, 0}});
        }
    }

    ENetHost* host = nullptr;
    std::map<ENetPeer*, int32_t> ids;
    int32_t last_id = 0;
};

class client_tool_session : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ENet must be initialized before the server's host is created.
        ASSERT_EQ(enet_initialize(), 0);
        server = std::make_unique<fake_server>();
        options.port = server->port();
        // Two seconds of wait leaves room for the handshake; tests that expect silence shorten it.
        options.wait_ms = 2000;
    }
    void TearDown() override
    {
        // The host is destroyed before ENet is deinitialized.
        server.reset();
        enet_deinitialize();
    }

    // Runs the tool against the fake server, one millisecond of its clock per pass,
    // until it ends by itself or the passes run out; then finishes it.
    int run(const std::function<void(int32_t)>& each_pass = {}, int passes = 4000)
    {
        // Each pass first services the server so that the tool sees replies to its previous step.
        // The hook runs next, then the tool steps, and a false step ends the loop early.
        client_run tool(options, out, err);
        int32_t now = 0;
        EXPECT_TRUE(tool.open(now));
        for (int i = 0; i < passes; ++i, ++now) {
            // The server may already be gone, as in the test with nobody listening.
            if (server) server->service();
            if (each_pass) each_pass(now);
            if (!tool.step(now)) break;
        }
        // finish may still send messages, so the server is serviced once more to record them.
        int status = tool.finish(now);
        if (server) server->service();
        return status;
    }

    std::unique_ptr<fake_server> server;
    client_options options;
    std::ostringstream out, err;
};

} // namespace

// The identification carries the default build, the name headless and handedness -1. Command lines
// go out only after confirmation, and each answer prints as its own line.
TEST_F(client_tool_session, AdminLinesAreSentOnceIdentifiedAndTheirAnswersPrinted)
{
    options.say = {"/admin 80417", "/reset"};
    EXPECT_EQ(run(), CLIENT_EXIT_DONE);
    ASSERT_EQ(server->identifications.size(), 1u);
    EXPECT_EQ(server->identifications[0], (supply_identification_message{100023, "headless", -1}));
    EXPECT_EQ(server->chat_lines, (std::vector<std::wstring>{L"/admin 80417", L"/reset"}));
    EXPECT_EQ(out.str(), "identified as client 1\nanswer to /admin 80417\nanswer to /reset\n");
}

TEST_F(client_tool_session, ChatIsAnsweredByItsOwnRelay)
{
    // The option is UTF-8: the accented letter goes out as one wide character, and its relay is
    // printed back in UTF-8 after the sender id.
    options.say = {"h\xC3\xA9llo"};
    EXPECT_EQ(run(), CLIENT_EXIT_DONE);
    EXPECT_EQ(server->chat_lines, (std::vector<std::wstring>{L"h\u00E9llo"}));
    EXPECT_EQ(out.str(), "identified as client 1\n1: h\xC3\xA9llo\n");
}

TEST_F(client_tool_session, SilenceWithinTheWaitIsNoAnswer)
{
    // With commands unanswered, the tool gives up after the 300 ms wait with its own exit code and
    // error line.
    server->answer_commands = false;
    options.say = {"/pause"};
    options.wait_ms = 300;
    EXPECT_EQ(run(), CLIENT_EXIT_NO_ANSWER);
    EXPECT_EQ(err.str(), "quellith-client: no answer within 300 ms\n");
}

TEST_F(client_tool_session, AnOldBuildIsRefused)
{
    // One build below the minimum: the refusal is printed and no chat is sent.
    options.build = 100022;
    options.say = {"/reset"};
    EXPECT_EQ(run(), CLIENT_EXIT_NO_LINK);
    EXPECT_EQ(out.str(), "refused: the server wants build 100023 or later\n");
    EXPECT_TRUE(server->chat_lines.empty());
}

TEST_F(client_tool_session, NobodyListeningEndsWithinTheWait)
{
    // A port the fake server had and gave back: nothing listens there now.
    options.port = server->port();
    // Destroying the server frees the port. 1000 passes outlast the 200 ms wait, so the tool must
    // give up by itself.
    server.reset();
    options.wait_ms = 200;
    EXPECT_EQ(run({}, 1000), CLIENT_EXIT_NO_LINK);
    EXPECT_NE(err.str().find("no answer from 127.0.0.1:"), std::string::npos) << err.str();
}

TEST_F(client_tool_session, DumpPrintsEveryMessageInArrivalOrder)
{
    options.dump = true;
    options.duration_ms = 300;
    EXPECT_EQ(run(), CLIENT_EXIT_DONE);
    const std::string expected_start = "REQUEST_IDENTIFICATION\n"
                                       "SERVER_NAME text=\"fake\"\n"
                                       "SERVER_MOTD text=\"hello\"\n"
                                       "CLIENT_CONNECTED client=1 name=\"headless\"\n"
                                       "CONFIRM_IDENTIFICATION client=1\n"
                                       "SERVER_MOD text=\"default\"\n"
                                       "SERVER_TICK_RATE tick_rate=30\n";
    // Only the opening lines are fixed; the listings that follow come in map order.
    EXPECT_EQ(out.str().substr(0, expected_start.size()), expected_start);
    // The client's own listing is followed directly by its statistic.
    EXPECT_NE(out.str().find("CLIENT_LISTING id=1 name=\"client\"\nSTATISTIC_UPDATE client=1 values=[0,0]\n"),
              std::string::npos);
}

TEST_F(client_tool_session, PlayTakesAFreePlaceAndSkatesAtThePuck)
{
    options.play = true;
    options.duration_ms = 600;
    // Skater at the centre facing +z, puck far off to the +x side.
    run([&](int32_t now) {
        // A world state every 33 passes comes to about the 30 per second tick rate the server
        // announced.
        if (now % 33 == 0) server->broadcast_world_state({0, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0});
    });
    ASSERT_FALSE(server->enter_requests.empty());
    // Team 1 position 1 is held by the occupant.
    EXPECT_EQ(server->enter_requests.front(), (request_enter_gameplay_message{1, 2}));
    EXPECT_EQ(server->enter_requests.size(), 1u);
    ASSERT_FALSE(server->inputs.empty());
    // The first input carries every field; nothing changes afterwards, so nothing more goes.
    EXPECT_EQ(server->inputs.front().turning_state, TURNING_STATE_RIGHT);
    // With the puck on the +x side of a skater facing +z, the tool turns right and skates forward.
    EXPECT_EQ(server->inputs.front().movement_state, MOVEMENT_STATE_FORWARD);
    EXPECT_TRUE(server->inputs.front().stick_rotation.has_value());
    EXPECT_EQ(server->inputs.size(), 1u);
    EXPECT_NE(out.str().find("playing as skater 101\n"), std::string::npos) << out.str();
}

TEST_F(client_tool_session, AskedPlaceThatIsTakenIsAskedAgainLater)
{
    options.play = true;
    options.team_id = 1;
    options.position_id = 1;
    // Over 2100 ms, the repeated refusals lead to three requests in all.
    options.duration_ms = 2100;
    run();
    // Once a second, not in every pass.
    EXPECT_EQ(server->enter_requests.size(), 3u);
    for (const request_enter_gameplay_message& request : server->enter_requests)
        EXPECT_EQ(request, (request_enter_gameplay_message{1, 1}));
}

TEST_F(client_tool_session, LoadSpreadsConnectionsAndMeasuresEach)
{
    options.load_connections = 3;
    options.duration_ms = 500;
    const int status = run([&](int32_t now) {
        if (now % 33 == 0) server->broadcast_world_state({0, 0, 0, 0, 0, 0}, {0, 0, 1000, 0, 0, 0});
    });
    EXPECT_EQ(status, CLIENT_EXIT_DONE) << out.str() << err.str();
    std::set<std::pair<int32_t, int32_t>> asked;
    for (const request_enter_gameplay_message& request : server->enter_requests)
        asked.insert({request.team_id, request.position_id});
    // The three connections take the three places the occupant leaves free, one each.
    EXPECT_EQ(asked, (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}, {2, 2}}));
    // Each connection reports its rate of world states, and a total line covers all three.
    for (const char* label : {"connection 1 world_states/s=", "connection 2 ", "connection 3 ", "total of 3 "})
        EXPECT_NE(out.str().find(label), std::string::npos) << label << "\n" << out.str();
}

TEST_F(client_tool_session, StandHoldsAPlaceWithoutInput)
{
    options.stand = true;
    options.duration_ms = 400;
    EXPECT_EQ(run([&](int32_t now) {
                  if (now % 33 == 0) server->broadcast_world_state({0, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0});
              }),
              CLIENT_EXIT_DONE);
    // Standing asks for the free place once and sends no input.
    EXPECT_EQ(server->enter_requests, (std::vector<request_enter_gameplay_message>{{1, 2}}));
    EXPECT_TRUE(server->inputs.empty());
}

TEST_F(client_tool_session, HostileTrafficComesBackAfterBeingDropped)
{
    // At hostile_rate 1000 the server cuts the link at its 50th message. The run must reconnect at
    // least once, keep sending, and report a nonzero reconnect count.
    options.hostile_rate = 1000;
    options.duration_ms = 600;
    server->kick_after = 50;
    EXPECT_EQ(run(), CLIENT_EXIT_DONE);
    EXPECT_GE(server->connections, 2);
    EXPECT_GT(server->received, 100);
    EXPECT_NE(out.str().find("hostile messages sent="), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("reconnects=0"), std::string::npos) << out.str();
}

TEST_F(client_tool_session, DumpCanLeaveOutTheWorldStates)
{
    options.dump = true;
    // no_world drops the TRANSLATION_PACK_UPDATE lines while the handshake lines still print.
    options.no_world = true;
    options.duration_ms = 300;
    EXPECT_EQ(run([&](int32_t now) {
                  if (now % 33 == 0) server->broadcast_world_state({0, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0});
              }),
              CLIENT_EXIT_DONE);
    EXPECT_NE(out.str().find("CONFIRM_IDENTIFICATION client=1\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("TRANSLATION_PACK_UPDATE"), std::string::npos) << out.str();
}
