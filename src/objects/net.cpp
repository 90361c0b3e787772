/*
 * Creates square nets and takes them down. create_net_square stores the goal's place, sizes and
 * yaw, builds the pieces through initialize, and then lists the net.
 */
#include "objects/net.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "engine/team.h"
#include "physics/physics_object.h"

net* engine_instance::create_net_square(float x, float y, float z, float width, float height, float depth, float radius,
                                        float yaw)
{
    auto* goal = new net();
    goal->id = next_id(last_net_id, nets);
    goal->type = NET_TYPE_SQUARE;
    goal->x = x;
    goal->y = y;
    goal->z = z;
    goal->width = width;
    goal->height = height;
    goal->depth = depth;
    goal->radius = radius;
    goal->rotation_y = yaw;
    goal->game = game;
    goal->initialize();
    nets.push_back(goal);
    return goal;
}

void net::set_team(class team* input_team)
{
    if (!input_team) return;
    team = input_team;
    initialize_team();
}

void net::initialize_team()
{
    // Clients colour the posts with the team's net colour; the server keeps the id.
    if (team) team_id = team->id;
}

void net::unload()
{
    engine_instance* engine = game ? game->engine : nullptr;
    // Checks that the record listed under this id is this very object. A net that was never
    // listed, or that shares its id with the listed one, is only freed, and the listed net's
    // pieces stay intact.
    if (engine && find_by_id(engine->nets, id) == this) {
        for (physics_object* piece : physics_pieces) piece->unload();
        physics_pieces.clear();
        if (anchor) anchor->unload();
        anchor = nullptr;
        erase_by_id(engine->nets, id);
    }
    delete this;
}
