#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "objects/active_object.h"
#include "objects/game_object.h"
#include "objects/player.h"
#include "physics/physics_object.h"
#include "scripting/scripting_instance.h"

// What the last physics step's contacts mean for the skater: puck touches (sound and
// possession), boards, triggers, landings and hits by other skaters.

namespace {

constexpr int32_t PUCK_SOUND_INTERVAL_MS = 100;
constexpr float SLAP_DEPTH = 0.14f;
constexpr float SLAP_STICK_SPEED = 0.15f;
constexpr float TAP_DEPTH = 0.075f;
constexpr int32_t BOARD_CONTACT_TICKS = 100;

// Toward zero, and saturated: a position far out in a broken world still gives a number.
int32_t truncated(dReal value)
{
    if (!(value > INT32_MIN)) return value != value ? 0 : INT32_MIN;
    if (value >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

enum class trigger_part { tool, body };

// Whether the skater is still listed; compares pointers only, so it is safe to ask about
// a record that may have been freed.
bool still_listed(const engine_instance& engine, const player* skater)
{
    return std::find(engine.players.begin(), engine.players.end(), skater) != engine.players.end();
}

// The game object's trigger callback for the touching part, if the mod set one. Returns
// false when the skater is gone afterwards: the callback may restart play or otherwise
// remove every skater, this one included, and nothing of it may be touched then.
bool run_trigger_callback(game_instance& game, player& skater, const game_object* object, trigger_part part)
{
    if (!object || game.network_type == 1) return true;
    bool has = part == trigger_part::tool ? object->has_tool_trigger_callback : object->has_player_trigger_callback;
    if (!has) return true;
    const std::string& name =
        part == trigger_part::tool ? object->tool_trigger_callback : object->player_trigger_callback;
    engine_instance& engine = *game.engine;
    game.scripting->run_trigger_callback(name, &skater);
    return still_listed(engine, &skater);
}

} // namespace

static void puck_sound(player& skater, const physics_collision& contact)
{
    int32_t now = process_clock::now();
    // Modulo 2^32, so the quiet time still counts right when the clock wraps after 24.8 days.
    if (process_clock::elapsed(now, skater.last_puck_sound) <= PUCK_SOUND_INTERVAL_MS) return;
    skater.last_puck_sound = now;
    int32_t sound = 0;
    if (contact.depth > SLAP_DEPTH && std::fabs(skater.stick_yaw_speed) > SLAP_STICK_SPEED)
        sound = GAME_SOUND_PUCK_SLAP;
    else if (contact.depth > TAP_DEPTH)
        sound = GAME_SOUND_PUCK_TAP;
    if (!sound) return;

    engine_instance& engine = *skater.game->engine;
    game_action* action = engine.create_game_action();
    action->type = GAME_ACTION_TYPE_3D_SOUND;
    action->values[0] = sound;
    action->values[4] = 1;
    const dReal* where = dGeomGetPosition(contact.other->geom);
    action->values[5] = truncated(where[0]);
    action->values[6] = truncated(where[1]);
    action->values[7] = truncated(where[2]);
    engine.game_actions.push_back(action);
}

static void take_possession(player& skater, const physics_collision& contact)
{
    int32_t touched_id = contact.other->collision_group_id;
    if (skater.last_active_object && skater.last_active_object_id == touched_id) return;
    engine_instance& engine = *skater.game->engine;
    active_object* touched = nullptr;
    for (active_object* candidate : engine.active_objects) {
        if (candidate->id == touched_id) {
            touched = candidate;
            break;
        }
    }
    // Only the id tells pucks apart: a puck made after another was freed may well sit at
    // the freed puck's address, and the pointer held here may be that stale address.
    if (!touched) return;
    client* owner = skater._client;
    if (skater.game->network_type == 0 && owner && owner->peer)
        send_message(owner->peer, focus_active_object_message{touched->id});
    skater.last_active_object = touched;
    skater.last_active_object_id = touched->id;
}

bool player::perform_collisions()
{
    engine_instance& engine = *game->engine;
    // By index: a trigger callback may run physics steps that rebuild these lists.
    for (size_t i = 0; i < stick->first_collisions.size(); ++i) {
        const physics_collision contact = stick->first_collisions[i];
        switch (contact.other->collision_group) {
        case COLLISION_GROUP_ACTIVE_OBJECT:
            puck_sound(*this, contact);
            take_possession(*this, contact);
            break;
        case COLLISION_GROUP_TRIGGER:
            if (!run_trigger_callback(*game, *this, engine.get_game_object_by_id(contact.other->collision_group_id),
                                      trigger_part::tool))
                return false;
            board_contact_timer = BOARD_CONTACT_TICKS;
            break;
        case COLLISION_GROUP_ENVIRONMENT:
            board_contact_timer = BOARD_CONTACT_TICKS;
            break;
        default:
            break;
        }
    }

    if (on_ground) {
        if (hit_timer > 0) --hit_timer;
        if (board_contact_timer > 0) --board_contact_timer;
    }

    bool landed = false;
    for (size_t i = 0; i < lower_body->first_collisions.size(); ++i) {
        const physics_collision contact = lower_body->first_collisions[i];
        switch (contact.other->collision_group) {
        case COLLISION_GROUP_GROUND:
        case COLLISION_GROUP_CUSTOM_GROUND:
            air_ticks = 0;
            if (!on_ground && air_factor > 0 && dBodyGetLinearVel(lower_body->body)[1] < 6) {
                landed = true;
                on_ground = true;
                air_factor = 0;
                // Soak up the landing: most of the vertical speed goes.
                for (dBodyID body : {upper_body->body, lower_body->body}) {
                    const dReal* v = dBodyGetLinearVel(body);
                    dBodySetLinearVel(body, v[0], 0.2f * static_cast<float>(v[1]), v[2]);
                }
            }
            break;
        case COLLISION_GROUP_PLAYER: {
            // Saturated so a wild speed cannot overflow the conversion.
            float knock = std::clamp((1 - speed_ratio) * 8, -1e6f, 1e6f);
            hit_timer = std::isfinite(knock) ? static_cast<int32_t>(knock) : 0;
            break;
        }
        case COLLISION_GROUP_TRIGGER:
            if (!run_trigger_callback(*game, *this, engine.get_game_object_by_id(contact.other->collision_group_id),
                                      trigger_part::body))
                return false;
            break;
        default:
            break;
        }
    }

    if (!landed) {
        ++air_ticks;
        if (air_ticks > 8) on_ground = false;
    }
    return true;
}
