#include "objects/player.h"

#include <algorithm>

#include "app/game_instance.h"
#include "common/id_counter.h"
#include "engine/engine_instance.h"
#include "engine/team.h"
#include "net/client.h"
#include "physics/physics_instance.h"

player* engine_instance::create_player()
{
    player* record = new player();
    record->game = game;
    record->id = next_id(last_player_id, players);
    players.push_back(record);
    return record;
}

template <class T>
static void unload_part(T*& part)
{
    if (part) part->unload();
    part = nullptr;
}

void player::unload()
{
    // By record, not by id: a client may have asked for an id another skater already has,
    // and removing that other skater's entry would leave a freed record listed.
    if (_client && _client->_team) std::erase(_client->_team->players, this);
    engine_instance& engine = *game->engine;
    auto listed = std::find(engine.players.begin(), engine.players.end(), this);
    if (listed == engine.players.end()) return;

    // Presentation handles are never created on the server.
    stick_visual = shaft_visual = upper_body_mesh = legs_mesh = mesh_animator = nullptr;
    for (physics_material** material : {&lower_body_material, &stick_material, &upper_body_material})
        unload_part(*material);
    for (physics_object** part : {&arm_1, &arm_2, &arm_3, &arm_4, &spine_lower, &spine_upper, &arm_5, &head,
                                  &upper_body_left, &upper_body_right, &lower_body_left, &lower_body_right, &stick,
                                  &upper_body, &lower_body})
        unload_part(*part);
    for (physics_joint** joint : {&shoulder_ball, &shoulder_motor, &arm_ball_1, &arm_motor_1, &arm_ball_2,
                                  &arm_motor_2, &arm_ball_3, &arm_motor_3, &arm_ball_4, &arm_motor_4, &stick_ball,
                                  &stick_motor, &chest_ball, &chest_motor, &waist_ball, &waist_motor, &spine_ball,
                                  &spine_motor})
        unload_part(*joint);

    if (engine.local_player == this) {
        engine.local_player = nullptr;
        if (engine.local_client) engine.local_client->_player = nullptr;
    }
    engine.players.erase(listed);
    delete this;
}

void player::eliminate()
{
    if (_client) _client->eliminate();
}

void player::uneliminate()
{
    if (_client) _client->uneliminate();
}

void player::super_jump()
{
    if (!initialized) return;
    dBodyAddForce(lower_body->body, 0, 15 * STEP_MULTIPLIER * jump_force, 0);
    dBodyAddForce(upper_body->body, 0, 0.001f * 15 * STEP_MULTIPLIER * jump_force, 0);
}

void player::perform()
{
    if (!initialized) return;
    if (!perform_collisions()) return;
    perform_limits();
    perform_upper_body();
    perform_stick();
    perform_stand_upright();
    if (_client && _client->is_bot) perform_bot();
    perform_movement();
}
