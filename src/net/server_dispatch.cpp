/*
 * Handles each decoded client message on the server, sending identification to `identify` and
 * other kinds to engine handlers. `server_handle_receive` decodes the packet, looks up the
 * sender's client record in `peer->data`, and drops everything from a dismissed client. Only
 * identification works without a record. `identify` creates that record, links it to the peer, and
 * removes the peer from the deadline list.
 */
#include <type_traits>
#include <variant>

#include "app/game_instance.h"
#include "common/console.h"
#include "common/metrics.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "net/message_decoder.h"
#include "net/message_send.h"
#include "net/server_input.h"
#include "net/server_limits.h"

namespace {

void identify(engine_instance& engine, ENetPeer* peer, const supply_identification_message& message)
{
    // One record per peer: a peer that already identified cannot make another record, nor
    // lose (and so orphan) the one it has through a second, refused identification.
    if (peer->data) return;

    // A client of an older build is told the server's build and keeps no record, so it stays on
    // the unidentified list and is dropped at the identification deadline.
    const int32_t server_build = engine.game->build;
    if (message.build < server_build) {
        peer->data = nullptr;
        server_metrics_now().identifications_refused_build.add();
        send_message(peer, invalid_version_message{server_build});
        return;
    }

    client* participant = engine.create_client();
    participant->name = cut_to_bytes(message.name, static_cast<size_t>(engine.limits.max_name_bytes));
    participant->_team = nullptr;
    participant->_position = nullptr;
    // Only 1 keeps its value; any other number, such as 0 or 2, becomes -1.
    participant->handedness = message.handedness == 1 ? 1 : -1;
    participant->peer = peer;
    engine.network_clients.push_back(participant);
    // Once `peer->data` is set, a second identification returns at the guard above. Removing the
    // peer from the unidentified list next stops `disconnect_late_identifiers` from dropping an
    // identified client.
    peer->data = participant;
    engine.forget_unidentified_peer(peer);

    console_line("The new client's name is " + console_escaped(participant->name) + " and has been given id " +
                 std::to_string(participant->id));
    // The server name and message of the day come first, then the announcement to the other
    // clients, then the confirmation with the new id, and last the full game contents.
    send_message(peer, server_name_message{engine.server_name});
    send_message(peer, server_motd_message{engine.motd});
    broadcast_message(engine, client_connected_message{participant->id, participant->name});
    send_message(peer, confirm_identification_message{participant->id});
    engine.server_send_full_game_contents(peer);
}

} // namespace

void engine_instance::server_handle_receive(ENetPeer* peer, const ENetPacket* received)
{
    network_packet packet = packet_from_enet(received);
    const client_message decoded = decode_client_message(packet);
    client* participant = static_cast<client*>(peer->data);
    // A dismissed client's messages, identification included, are ignored until it disconnects.
    if (participant && participant->dismissed) return;

    std::visit(
        [&](const auto& message) {
            using type = std::decay_t<decltype(message)>;
            // Each branch is chosen at compile time by the message's type; a message kind not
            // listed here does nothing.
            if constexpr (std::is_same_v<type, supply_identification_message>) {
                identify(*this, peer, message);
            } else if constexpr (std::is_same_v<type, client_user_update_message>) {
                // Inputs count only while the client has a skater in play; before that they are
                // dropped.
                if (participant && participant->_player) apply_client_input(*participant->_player, message);
            } else if constexpr (std::is_same_v<type, request_enter_gameplay_message>) {
                // Team and position ids below 1 are refused here, before the engine sees them.
                if (participant && message.team_id >= 1 && message.position_id >= 1)
                    request_enter_gameplay(participant, message.team_id, message.position_id);
            } else if constexpr (std::is_same_v<type, request_leave_gameplay_message>) {
                if (participant && participant->_player) request_leave_team(participant);
            } else if constexpr (std::is_same_v<type, chat_to_server_message>) {
                if (participant) handle_send_chat(participant, message.text);
            }
        },
        decoded);
}
