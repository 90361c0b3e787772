/*
 * Creates and removes computer-controlled participants and picks a place for one to play.
 * create_bot pairs a new bot record with a new client record that points back to it through
 * bot_ref, tries to enter the requested team and position, and lists the bot in the engine's bots.
 * remove_bot takes a bot's client out of its team, unloads that client, then unloads the bot,
 * which leaves the list. client::perform_bot asks to enter gameplay for a client without a player:
 * first with the bot's requested team and position, otherwise with an automatically chosen free
 * place.
 */
#include "objects/bot.h"

#include <algorithm>
#include <limits>

#include "app/game_instance.h"
#include "common/console.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "objects/player.h"

void bot::unload()
{
    if (game && game->engine) erase_by_id(game->engine->bots, id);
    delete this;
}

bot* engine_instance::create_bot(const std::string& bot_name, team* input_team, position* input_position)
{
    bot* created = new bot();
    created->game = game;
    created->id = next_id(last_bot_id, bots);
    created->name = bot_name;

    client* participant = create_client();
    participant->name = bot_name;
    participant->is_bot = true;
    participant->bot_ref = created;

    created->_team = input_team;
    created->_position = input_position;
    console_line("Trying to join " + (input_team ? std_wide_to_narrow(input_team->name) : std::string()) + " / " +
                 (input_position ? std_wide_to_narrow(input_position->name) : std::string()));
    // Without both a team and a position nothing is joined here; perform_bot later finds a place
    // for the client.
    if (input_team && input_position) handle_enter_gameplay(participant, input_team->id, input_position->id);
    // Other clients hear of the new participant only when network_type is 0 and at least one
    // network client is connected.
    if (game->network_type == 0 && !network_clients.empty())
        broadcast_message(*this, client_connected_message{participant->id, participant->name});

    created->_client = participant;
    bots.push_back(created);
    return created;
}

void engine_instance::remove_bot(bot* input_bot)
{
    // A script may keep the handle of a bot it removed before; only listed bots are ours.
    if (!input_bot || std::find(bots.begin(), bots.end(), input_bot) == bots.end()) return;
    if (client* participant = input_bot->_client) {
        // Only a client that holds a player is taken out of its team and announced as
        // disconnected.
        if (participant->_player) {
            request_leave_team(participant);
            if (game->network_type == 0 && !network_clients.empty())
                broadcast_message(*this, client_disconnected_message{participant->id});
        }
        participant->unload();
    }
    input_bot->_client = nullptr;
    input_bot->unload();
}

void engine_instance::remove_all_bots()
{
    while (!bots.empty()) {
        size_t before = bots.size();
        remove_bot(bots.front());
        // If removing the front bot did not shrink the list (its id was not found, or game or
        // engine is null), the entry is dropped directly so the loop still ends.
        if (bots.size() == before) bots.erase(bots.begin());
    }
}

namespace {

// The bot's requested team and position are references into the mod's records, which a
// reload or another mod frees; a reference no longer listed is dropped instead of followed.
template <class T>
T* still_listed(T* record, const std::vector<T*>& list)
{
    return std::find(list.begin(), list.end(), record) != list.end() ? record : nullptr;
}

} // namespace

void client::perform_bot()
{
    // Nothing happens when network_type is 1, when the client is eliminated, or when it already
    // has a player.
    if (!game || game->network_type == 1 || eliminated || _player) return;
    engine_instance& engine = *game->engine;

    if (bot_ref) {
        // A dropped reference stays null, so from then on this bot always takes the automatic
        // choice below.
        bot_ref->_team = still_listed(bot_ref->_team, engine.teams);
        bot_ref->_position = still_listed(bot_ref->_position, engine.positions);
        if (bot_ref->_team && bot_ref->_position) {
            engine.request_enter_gameplay(this, bot_ref->_team->id, bot_ref->_position->id);
            return;
        }
    }

    // The emptier team that still has a free position; the first one on a tie.
    team* chosen = nullptr;
    // Example: with 3 positions and teams of 2 and 1 players the second team is chosen; a team
    // that already has 3 players is skipped.
    for (team* side : engine.teams) {
        if (side->players.size() >= engine.positions.size()) continue;
        if (!chosen || side->players.size() < chosen->players.size()) chosen = side;
    }
    if (!chosen) return;

    // The first position, in engine order, that no player of the chosen team holds (compared by
    // id); if every one is held, nothing is requested this pass.
    for (position* place : engine.positions) {
        bool held = std::any_of(chosen->players.begin(), chosen->players.end(), [place](const player* skater) {
            return skater->_position && skater->_position->id == place->id;
        });
        if (!held) {
            engine.request_enter_gameplay(this, chosen->id, place->id);
            return;
        }
    }
}
