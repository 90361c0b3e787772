/*
 * One connection to the server and what it does with what it receives. step services the link, and
 * each packet goes through receive: it is recorded, counted, optionally dumped, and passed to
 * react. react updates the local view of the game, answers the identification request, and notices
 * when the client's own listing arrives. After that point step sends the --say lines once and then
 * asks for a place and steers toward the puck. In hostile mode the session skips all of that,
 * reconnecting when dropped and sending generated messages at the asked rate.
 */
#include "quellith_client/client_session.h"

#include <variant>

#include "quellith_client/message_text.h"

namespace {

// While spectating in play mode, ask for a place again this often: a place that was
// taken, or a new game that took everyone out, is retried without flooding the server.
constexpr int32_t PLACE_RETRY_MS = 1000;

} // namespace

client_session::client_session(const client_options& options, int index, std::ostream& out)
    : options(options), index(index), out(out), hostile(options.seed + static_cast<uint32_t>(index))
{}

bool client_session::open()
{
    // A fresh connection starts from nothing: the server will give it a new record.
    ++reopen_count;
    // These reset fields gate step: with contents_complete false, nothing is said or sent until
    // the new connection is identified again.
    view = {};
    contents_complete = false;
    said_at_ms.reset();
    last_place_request_ms.reset();
    sent_input.reset();
    return link.open(options.host, options.port);
}

bool client_session::narrates() const
{
    // One person at a terminal: say what happens. Dumps, loads and soaks keep quiet.
    return !options.dump && options.load_connections == 0 && options.hostile_rate == 0;
}

void client_session::print(const std::string& text)
{
    if (options.load_connections > 1) out << '[' << index + 1 << "] ";
    out << text << std::endl;
}

void client_session::step(int32_t now_ms)
{
    link.service([&](network_packet& packet, size_t wire_bytes, uint8_t channel) {
        receive(packet, wire_bytes, channel, now_ms);
    });
    if (options.hostile_rate > 0) {
        // Dropped or banned: come back, as a determined attacker would.
        if (link.current() == server_link::state::lost) open();
        if (link.current() == server_link::state::connected) send_hostile(now_ms);
        return;
    }
    if (link.current() != server_link::state::connected || !contents_complete) return;
    if (!said_at_ms) {
        // Sent in command-line order. said_at_ms is set after sending even if a send fails, so the
        // lines are never sent twice.
        for (const std::string& text : options.say) send_chat(text);
        said_at_ms = now_ms;
    }
    // Load connections always play. --stand takes a place but never calls drive.
    const bool drives = options.play || options.load_connections > 0;
    if (drives || options.stand) {
        if (!playing())
            request_place(now_ms);
        else if (drives)
            drive(now_ms);
    }
}

bool client_session::send_chat(const std::string& text)
{
    return link.send(chat_to_server_message{utf8_to_text(text)});
}

void client_session::receive(network_packet& packet, size_t wire_bytes, uint8_t channel, int32_t now_ms)
{
    // The raw observer sees the packet before decoding, so a recording holds the bytes even of
    // messages that do not decode.
    if (raw_observer) raw_observer(packet, channel, now_ms);
    server_message message = decode_server_message(packet);
    std::optional<int32_t> world_state_time;
    // Only world-state messages carry a server time, which lets stats measure their rate and gaps
    // apart from other traffic.
    if (auto* world = std::get_if<translation_pack_update_message>(&message)) world_state_time = world->server_time;
    stats.on_message(now_ms, wire_bytes, world_state_time);
    if (options.dump && !(options.no_world && world_state_time)) {
        std::string text = describe_message(message);
        if (std::holds_alternative<std::monostate>(message))
            text += " type=" + std::to_string(packet.getDataSize() > 0 ? packet.getData()[0] : 0);
        if (!packet.is_valid) text += " (cut short)";
        print(text);
    }
    if (observer) observer(message);
    react(message, now_ms);
}

void client_session::react(const server_message& message, int32_t now_ms)
{
    // Read before apply so a change of skater caused by this message can be detected below.
    const int32_t previous_player = view.own_player_id();
    view.apply(message);

    if (std::holds_alternative<request_identification_message>(message)) {
        link.send(supply_identification_message{options.build, options.name, options.handedness});
    } else if (auto* refused = std::get_if<invalid_version_message>(&message)) {
        print("refused: the server wants build " + std::to_string(refused->server_build) + " or later");
    } else if (auto* listed = std::get_if<client_listing>(&message)) {
        // The session counts as ready only when the listing of its own client id arrives after
        // identification. Stats start then, so handshake traffic is not in the per-second figures.
        if (view.identified() && listed->id == view.own_client_id && !contents_complete) {
            contents_complete = true;
            stats.start(now_ms);
            if (narrates()) print("identified as client " + std::to_string(view.own_client_id));
        }
    } else if (auto* chat = std::get_if<chat_to_client_message>(&message)) {
        // A notice, or our own line relayed, after we spoke: the server answered.
        const bool answer = said_at_ms && (chat->sender_id == 0 || chat->sender_id == view.own_client_id);
        if (answer) ++answer_count;
        if (narrates())
            print(chat->sender_id == 0 ? text_to_utf8(chat->text)
                                       : std::to_string(chat->sender_id) + ": " + text_to_utf8(chat->text));
    }

    const int32_t player = view.own_player_id();
    if (player != previous_player) {
        // A new skater starts from rest with no inputs of ours.
        sent_input.reset();
        if (narrates()) print(player != 0 ? "playing as skater " + std::to_string(player) : "spectating");
    }
}

void client_session::request_place(int32_t now_ms)
{
    // At most one request per PLACE_RETRY_MS. When no free place exists nothing is sent and the
    // timer is untouched, so the next step looks again.
    if (last_place_request_ms && now_ms - *last_place_request_ms < PLACE_RETRY_MS) return;
    request_enter_gameplay_message request{options.team_id, options.position_id};
    if (request.team_id == 0 || request.position_id == 0) {
        std::vector<std::pair<int32_t, int32_t>> places = view.free_places();
        if (places.empty()) return;
        // Index plus attempts spreads connections over free places and rotates them on retry. For
        // example, connection index 2 with three free places asks for places[2] first and
        // places[0] on its next attempt.
        const auto& place = places[static_cast<size_t>(index + place_attempts) % places.size()];
        if (request.team_id == 0) request.team_id = place.first;
        if (request.position_id == 0) request.position_id = place.second;
    }
    link.send(request);
    ++place_attempts;
    last_place_request_ms = now_ms;
}

void client_session::send_hostile(int32_t now_ms)
{
    if (!hostile_since_ms) hostile_since_ms = now_ms;
    // Messages owed since sending started: at rate 200, 2500 ms in, due is 500.
    const int64_t due = static_cast<int64_t>(now_ms - *hostile_since_ms) * options.hostile_rate / 1000;
    // A stalled process does not make up for lost time in one burst.
    for (int burst = 0; hostile_count < due && burst < 1000; ++burst) {
        hostile_message message = hostile.next();
        network_packet packet;
        packet.append(message.bytes.data(), message.bytes.size());
        link.send(packet, message.channel, message.reliable);
        ++hostile_count;
    }
    // When the burst cap left a backlog, the start time moves forward so the count matches elapsed
    // time. At rate 100000 after a one-second stall, 1000 sent puts the start 10 ms back, and the
    // rest is dropped.
    if (hostile_count < due)
        hostile_since_ms = now_ms - static_cast<int32_t>(hostile_count * 1000 / options.hostile_rate);
}

void client_session::drive(int32_t now_ms)
{
    // Minimum interval in whole milliseconds: 1000/30 gives 33 ms, and the top rate of 1000 gives
    // 1 ms.
    if (last_input_ms && now_ms - *last_input_ms < 1000 / options.input_rate) return;
    auto own = view.player_poses.find(view.own_player_id());
    std::optional<network_pose> puck = view.puck_pose();
    // Until a world state shows our skater there is nothing to steer by.
    if (own == view.player_poses.end() || !puck) return;
    // The timer advances even when the input is unchanged, so an unchanged input is checked no
    // more often than a changed one is sent.
    last_input_ms = now_ms;
    const skater_input next = chase_puck(own->second.lower_body, *puck, now_ms);
    if (std::optional<client_user_update_message> changes = input_changes(sent_input, next)) {
        // sent_input moves only on a successful send, so a failed send is retried as changes on
        // the next pass.
        if (link.send(*changes)) sent_input = next;
    }
}
