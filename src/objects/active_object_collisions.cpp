#include <cmath>
#include <limits>
#include <string>

#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"

// How an active object reacts to the contacts of the last physics step.

namespace {

// A puck dropped harder than this bounces back with 60 % of its falling speed.
constexpr dReal PUCK_BOUNCE_SPEED = -200;
constexpr dReal PUCK_BOUNCE_RESTITUTION = -0.6;
constexpr dReal PUCK_BOUNCE_SPIN_KEPT = 0.9;
// Touching the ice from below (the object second in its pair) kills most vertical speed.
constexpr dReal GROUND_FROM_BELOW_KEPT = 0.1;
// Board and glass sounds: only a real knock (deep contact), not more often than this.
constexpr int32_t WALL_SOUND_INTERVAL_MS = 200;
constexpr float WALL_SOUND_DEPTH = 0.15f;
constexpr int32_t WALL_SOUND_COOLDOWN_TICKS = 5;
constexpr int32_t POST_SOUND_INTERVAL_MS = 100;
// on_stick and on_ground outlast the last contact by this many ticks.
constexpr int32_t CONTACT_GRACE_TICKS = 3;

// A sound position in whole units; a coordinate no int can hold is sent as 0.
int32_t whole_units(dReal value)
{
    if (!(std::fabs(value) < 2147483520.0)) return 0;
    return static_cast<int32_t>(value);
}

void queue_sound(engine_instance& engine, uint8_t sound, const physics_object* at)
{
    game_action* action = engine.create_game_action();
    action->type = GAME_ACTION_TYPE_3D_SOUND;
    action->values[0] = sound;
    if (at) {
        const dReal* centre = dGeomGetPosition(at->geom);
        action->values[4] = 1;
        action->values[5] = whole_units(centre[0]);
        action->values[6] = whole_units(centre[1]);
        action->values[7] = whole_units(centre[2]);
    }
    engine.game_actions.push_back(action);
}

// One more tick; a counter that is never reset stops at its largest value instead of
// overflowing after half a year of uptime.
int32_t count_tick(int32_t& ticks)
{
    if (ticks < std::numeric_limits<int32_t>::max()) ++ticks;
    return ticks;
}

} // namespace

template <class F>
void active_object::for_each_piece(F&& visit)
{
    visit(_physics_object);
    for (size_t i = 0; i < extra_pieces.size(); ++i) visit(extra_pieces[i]);
}

void active_object::perform_collisions()
{
    if (!_physics_object) return;
    bool landed = false;
    bool stick_touched = false;

    // The puck's turned boxes are its surface as much as the main box: a stick or a post
    // meeting the prism where one of them sticks out touches only that box. Their records
    // count as the object's own.
    //
    // Records are copied and the lists walked by index with the size read each time: a
    // trigger callback may step the world (creating a prop does) or add objects, which
    // rewrites these lists. After a callback that unloaded this object nothing more is read.
    for_each_piece([&](physics_object* piece) {
        for (size_t i = 0; !removed && i < piece->first_collisions.size(); ++i) {
            physics_collision record = piece->first_collisions[i];
            react_as_first(record, landed);
        }
    });
    if (removed) return;
    for_each_piece([&](physics_object* piece) {
        for (size_t i = 0; i < piece->second_collisions.size(); ++i) {
            physics_collision record = piece->second_collisions[i];
            react_as_second(record, stick_touched);
        }
    });

    if (wall_sound_cooldown > 0) --wall_sound_cooldown;
    if (!stick_touched && count_tick(stick_untouched_ticks) > CONTACT_GRACE_TICKS) on_stick = false;
    if (!landed && count_tick(ground_untouched_ticks) > CONTACT_GRACE_TICKS) on_ground = false;
}

void active_object::react_as_first(const physics_collision& record, bool& landed)
{
    const physics_object* other = record.other;
    switch (other->collision_group) {
    case COLLISION_GROUP_GROUND: {
        ground_untouched_ticks = 0;
        if (!on_ground) {
            on_ground = true;
            landed = true;
        }
        dBodyID body = _physics_object->body;
        if (type == ACTIVE_OBJECT_TYPE_PUCK && body) {
            const dReal* v = dBodyGetLinearVel(body);
            if (v[1] < PUCK_BOUNCE_SPEED) {
                dBodySetLinearVel(body, v[0], PUCK_BOUNCE_RESTITUTION * v[1], v[2]);
                const dReal* w = dBodyGetAngularVel(body);
                dBodySetAngularVel(body, w[0], PUCK_BOUNCE_SPIN_KEPT * w[1], w[2]);
            }
        }
        break;
    }
    case COLLISION_GROUP_ENVIRONMENT:
        make_wall_sound(record);
        break;
    case COLLISION_GROUP_NETS:
        make_post_sound(record);
        break;
    case COLLISION_GROUP_GOALS:
        enter_goal(record);
        break;
    case COLLISION_GROUP_TRIGGER:
        fire_trigger(record);
        break;
    default:
        break;
    }
}

void active_object::react_as_second(const physics_collision& record, bool& stick_touched)
{
    const physics_object* other = record.other;
    if (other->collision_group == COLLISION_GROUP_GROUND) {
        if (dBodyID body = _physics_object->body) {
            const dReal* v = dBodyGetLinearVel(body);
            dBodySetLinearVel(body, v[0], GROUND_FROM_BELOW_KEPT * v[1], v[2]);
        }
    } else if (other->collision_group == COLLISION_GROUP_PLAYER_TOOL) {
        on_stick = true;
        stick_touched = true;
        touch_by_stick(other->collision_group_id);
    }
}

void active_object::make_wall_sound(const physics_collision& record)
{
    int32_t now = process_clock::now();
    const bool quiet_long_enough = process_clock::elapsed(now, last_sound_clock) > WALL_SOUND_INTERVAL_MS;
    if (wall_sound_cooldown <= 0 && quiet_long_enough && record.depth > WALL_SOUND_DEPTH) {
        last_sound_clock = now;
        if (record.other->child_group == ENVIRONMENT_CHILD_GROUP_BOARDS)
            queue_sound(*game->engine, GAME_SOUND_PUCK_BOARDS, record.other);
        else if (record.other->child_group == ENVIRONMENT_CHILD_GROUP_GLASS)
            queue_sound(*game->engine, GAME_SOUND_PUCK_GLASS, record.other);
    }
    // Every contact restarts the cooldown, so sliding along the boards knocks only once.
    wall_sound_cooldown = WALL_SOUND_COOLDOWN_TICKS;
}

void active_object::make_post_sound(const physics_collision& record)
{
    if (record.other->child_group != NET_CHILD_GROUP_POSTS) return;
    int32_t now = process_clock::now();
    if (process_clock::elapsed(now, last_sound_clock) <= POST_SOUND_INTERVAL_MS) return;
    last_sound_clock = now;
    queue_sound(*game->engine, GAME_SOUND_PUCK_POST, nullptr);
}

void active_object::enter_goal(const physics_collision& record)
{
    engine_instance* engine = game->engine;
    if (engine->game_state == GAME_STATE_TEAM_POINT) return;
    net* goal_net = engine->get_net_by_id(record.other->collision_group_id);
    if (goal_net && goal_net->team) engine->trigger_goal(this, goal_net);
}

void active_object::fire_trigger(const physics_collision& record)
{
    if (game->network_type == 1) return;
    game_object* trigger = game->engine->get_game_object_by_id(record.other->collision_group_id);
    if (!trigger || !trigger->has_active_object_trigger_callback) return;
    game->scripting->run_trigger_callback(trigger->active_object_trigger_callback, this);
}

void active_object::touch_by_stick(int32_t stick_owner_id)
{
    // The same stick touching again does not push the others down the history.
    if (stick_owner_id == last_touch_id) return;
    last_touch_id = stick_owner_id;
    if (!game->engine->get_client_by_id(stick_owner_id)) return;
    touch_history[2] = touch_history[1];
    touch_history[1] = touch_history[0];
    touch_history[0] = stick_owner_id;
}
