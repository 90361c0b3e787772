#include <array>
#include <fstream>
#include <string_view>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/constants.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "net/admin_log.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "net/server_admin.h"
#include "net/server_bans.h"
#include "net/server_command_words.h"
#include "scripting/scripting_instance.h"

namespace {

// One command being carried out: who gave it and its words (word 0 is the command).
struct command_call {
    engine_instance& engine;
    client& sender;
    const std::vector<std::wstring>& words;

    // What the admin log records as the outcome: the reply, and a note where the reply
    // alone does not tell what happened.
    std::wstring replied;
    std::wstring note;

    bool has(size_t index) const { return words.size() > index; }
    // Every reply starts with the sender's name and goes to everybody.
    void reply(std::wstring_view text)
    {
        replied = text;
        engine.server_send_notice(wide_std_string(sender.name) + std::wstring(text));
    }
};

void command_admin(command_call& call)
{
    if (!call.has(1)) return;
    // After too many wrong passwords from an address the password is not even compared for
    // a while, so guessing costs a minute per handful of tries, reconnecting or not; the
    // reply stays the same. A client without a peer (none in server mode) counts as address 0.
    const int32_t now = process_clock::now();
    const uint32_t host = call.sender.peer ? call.sender.peer->address.host : 0;
    admin_lockout& lockout = call.engine.admin_attempts;
    if (lockout.refused(host, now)) {
        call.note = L"locked out, password not compared";
        call.reply(L" - Invalid Password");
        return;
    }
    if (call.words[1] == wide_std_string(call.engine.admin_password)) {
        call.sender.admin = true;
        lockout.record_success(host);
        call.reply(L" Admin");
    } else {
        lockout.record_failure(host, now);
        if (lockout.refused(host, now)) call.note = L"too many wrong passwords, locked out";
        call.reply(L" - Invalid Password");
    }
}

void command_faceoff(command_call& call)
{
    call.engine.game_state = GAME_STATE_FACEOFF;
    call.engine.game_pause_time = 5;
    call.reply(L" - Initiated Faceoff");
}

void command_pause(command_call& call)
{
    call.engine.game_state = GAME_STATE_COMPLETE_PAUSE;
    call.reply(L" - Paused Game");
}

void command_resume(command_call& call)
{
    call.engine.game_state = GAME_STATE_NONE;
    call.engine.game_pause_time = 0;
    call.reply(L" - Resumed Game");
}

void command_reset(command_call& call)
{
    call.engine.start_game();
    call.reply(L" - Reset Game");
}

void command_reload_mod(command_call& call)
{
    call.reply(L" - Reload Mod");
    call.engine.unload_mod();
    call.engine.load_mod();
}

void command_load_mod(command_call& call)
{
    if (!call.has(1)) {
        call.reply(L" - Load Mod Error: Enter mod name");
        return;
    }
    const std::string name = narrow_low_bytes(call.words[1]);
    if (!is_plain_mod_name(name) || !file_exists("data/mods/" + name + "/mod.as")) {
        call.reply(L" - Load Mod Error: \"" + wide_std_string(name) + L"\" doesn't exist.");
        return;
    }
    call.reply(L" - Loading Mod \"" + wide_std_string(name) + L"\"...");
    engine_instance& engine = call.engine;
    engine.unload_mod();
    engine.mod_name = name;
    engine.load_mod();
    if (engine.game->network_type != 0) return;
    for (size_t i = 0; i < engine.clients.size(); ++i) {
        ENetPeer* peer = engine.clients[i]->peer;
        if (!peer) continue;
        send_message(peer, server_clear_mod_message{});
        engine.server_send_full_game_contents(peer);
    }
}

void command_set(command_call& call)
{
    if (!call.has(2)) return;
    const std::wstring& variable = call.words[1];
    const bool known = variable == L"period" || variable == L"clock" || variable == L"tick_rate";
    if (!known) {
        call.reply(L" - Unknown Variable for Set [" + call.words[0] + L" " + variable + L"]");
        return;
    }
    // A value that is no int32 changes nothing; the reply names what was refused.
    const std::optional<int32_t> value = leading_integer(call.words[2]);
    if (!value) {
        call.reply(L" - Invalid Value for Set [" + variable + L" " + call.words[2] + L"]");
        return;
    }
    engine_instance& engine = call.engine;
    if (variable == L"period") {
        call.reply(L" - Set Period");
        engine.game_round = *value;
    } else if (variable == L"clock") {
        call.reply(L" - Set Clock");
        engine.game_clock = *value;
    } else if (engine.game->network_type == 0) {
        engine.tick_rate = static_cast<uint8_t>(static_cast<uint32_t>(*value) & 0xFF);
        broadcast_message(engine, server_tick_rate_message{engine.tick_rate});
        call.reply(L" - Set Tick Rate to " + std::to_wstring(engine.tick_rate));
    }
}

void command_collisions(command_call& call)
{
    if (!call.has(1)) return;
    const std::wstring& type = call.words[1];
    bool* option = nullptr;
    std::wstring label;
    if (type == L"tool_player") {
        option = &call.engine.tool_player_collisions;
        label = L"Tool / Player";
    } else if (type == L"active_object_player") {
        option = &call.engine.active_object_player_collisions;
        label = L"Active Object / Player";
    } else {
        call.reply(L" - Unknown Collision Type (" + type + L")");
        return;
    }
    *option = !*option;
    call.reply(L" - Set " + label + L" Collisions " + (*option ? L"ON" : L"OFF"));
}

// The network client named by word 1, or a reply saying there is none.
client* target_client(command_call& call)
{
    const std::optional<int32_t> id = leading_integer(call.words[1]);
    client* target = id ? call.engine.get_client_by_id(*id) : nullptr;
    if (!target || !target->peer) {
        call.reply(L" - Unknown Client [" + call.words[1] + L"]");
        return nullptr;
    }
    return target;
}

// The reply that names the client is already queued for it too: the connection ends
// only once everything queued for that peer has been delivered, so the player learns why.
// Until then whatever it still sends is ignored (server_dispatch.cpp).
void dismiss(client& target)
{
    target.dismissed = true;
    enet_peer_disconnect_later(target.peer, 0);
}

void command_kick(command_call& call)
{
    if (!call.has(1)) return;
    client* target = target_client(call);
    if (!target) return;
    call.reply(L" - Kicked " + wide_std_string(target->name));
    // The departure then runs like any other disconnection, when ENet reports it.
    dismiss(*target);
}

void command_ban(command_call& call)
{
    if (!call.has(1)) return;
    client* target = target_client(call);
    if (!target) return;
    engine_instance& engine = call.engine;
    const uint32_t host = target->peer->address.host;
    if (!is_banned(engine.banned_hosts, host)) engine.banned_hosts.push_back(host);
    if (!save_bans(SERVER_BANS_FILE, engine.banned_hosts))
        console_line(std::string("Could not write ") + SERVER_BANS_FILE + "; the ban lasts until the server stops.");
    console_line("Banned " + dotted_address(host));
    call.reply(L" - Banned " + wide_std_string(target->name));
    dismiss(*target);
}

struct command_row {
    std::wstring_view name;
    bool admin_only;
    void (*run)(command_call&);
};

constexpr std::array<command_row, 11> COMMANDS = {{
    {L"admin", false, command_admin},
    {L"faceoff", true, command_faceoff},
    {L"pause", true, command_pause},
    {L"resume", true, command_resume},
    {L"reset", true, command_reset},
    {L"reload_mod", true, command_reload_mod},
    {L"load_mod", true, command_load_mod},
    {L"set", true, command_set},
    {L"collisions", true, command_collisions},
    {L"kick", true, command_kick},
    {L"ban", true, command_ban},
}};

// The command as the admin log shows it: the words joined by single blanks, with every
// password hidden, the admin command's argument whatever it is (a wrong password is often
// one typo away from the right one).
std::wstring command_for_log(const std::vector<std::wstring>& words, const std::string& password)
{
    const std::wstring hidden = L"<password>";
    std::wstring line = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
        const bool secret = words[0] == L"admin" || words[i] == wide_std_string(password);
        line += L" " + (secret ? hidden : words[i]);
    }
    return line;
}

// Who gave the command, taken before it runs: a command may end the sender's connection.
admin_log_entry log_entry_for(const client& sender)
{
    admin_log_entry entry;
    entry.utc_ms = process_clock::utc_ms();
    if (sender.peer)
        entry.address = dotted_address(sender.peer->address.host) + ":" + std::to_string(sender.peer->address.port);
    entry.client_id = sender.id;
    entry.name = sender.name;
    return entry;
}

void log_admin_action(command_call& call, admin_log_entry entry)
{
    if (call.engine.game->network_type != 0) return;
    entry.command = command_for_log(call.words, call.engine.admin_password);
    std::wstring_view reply = call.replied;
    if (reply.starts_with(L" - "))
        reply.remove_prefix(3);
    else if (reply.starts_with(L" "))
        reply.remove_prefix(1);
    entry.outcome = call.replied.empty() ? std::wstring(L"no reply") : std::wstring(reply);
    if (!call.note.empty()) entry.outcome += L" (" + call.note + L")";
    call.engine.admin_actions.append(entry);
}

} // namespace

void engine_instance::handle_command(client* sender, const std::wstring& text)
{
    if (!sender) return;
    const std::vector<std::wstring> words = split_command_words(text);
    if (words.empty()) return;
    command_call call{*this, *sender, words, {}, {}};
    for (const command_row& row : COMMANDS) {
        if (words[0] != row.name) continue;
        admin_log_entry entry = log_entry_for(*sender);
        if (row.admin_only && !sender->admin) {
            call.reply(L" - Access Denied [" + words[0] + L"]");
            log_admin_action(call, entry);
            return;
        }
        row.run(call);
        log_admin_action(call, entry);
        return;
    }
    call.reply(L" - Unknown Command [" + words[0] + L"]");
}
