/*
 * Copies arena objects (nets, active objects, rink containers and game objects) into the plain
 * listing structs that their network messages carry. Each function fills a fresh listing field by
 * field from the live record, grouping separate x, y, z or r, g, b, a members into vectors and
 * arrays. The listing's layout then decides which fields reach the wire.
 */
#include "net/listing_records.h"

#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"

net_listing make_net_listing(const net& record)
{
    net_listing listing;
    listing.id = record.id;
    listing.type = record.type;
    // A net without a team object is listed with team 0, whatever its team_id holds.
    listing.team_id = record.team ? record.team_id : 0;
    listing.radius = record.radius;
    listing.position = {record.x, record.y, record.z};
    listing.rotation = {record.rotation_x, record.rotation_y, record.rotation_z};
    listing.size = {record.width, record.height, record.depth};
    return listing;
}

active_object_listing make_active_object_listing(const active_object& record)
{
    active_object_listing listing;
    listing.id = record.id;
    listing.type = record.type;
    listing.length = record.length;
    listing.radius = record.radius;
    listing.mass = record.mass;
    listing.position = {record.x, record.y, record.z};
    listing.size = {record.width, record.height, record.depth};
    return listing;
}

environment_object_listing make_environment_object_listing(const environment_object& record)
{
    environment_object_listing listing;
    listing.id = record.id;
    listing.type = record.type;
    // For containers that are neither box nor rounded, these shape fields are still filled, but
    // the layout leaves them out of the message.
    listing.position = {record.x, record.y, record.z};
    listing.size = {record.width, record.height, record.depth};
    listing.thickness = record.thickness;
    listing.corner_size = record.corner_size;
    listing.corner_segments = record.corner_segments;
    listing.color = {record.r, record.g, record.b, record.a};
    listing.physical = record.physical;
    listing.visible = record.visible;
    return listing;
}

game_object_listing make_game_object_listing(const game_object& record)
{
    game_object_listing listing;
    listing.id = record.id;
    listing.type = record.type;
    listing.radius = record.radius;
    listing.length = record.length;
    listing.mass = record.mass;
    listing.position = {record.x, record.y, record.z};
    listing.rotation = {record.rotation_x, record.rotation_y, record.rotation_z};
    listing.scale = {record.scale_x, record.scale_y, record.scale_z};
    listing.size = {record.width, record.height, record.depth};
    // Game objects keep their colour in separate color_r to color_a members, gathered here into
    // one array.
    listing.color = {record.color_r, record.color_g, record.color_b, record.color_a};
    listing.shininess = record.shininess;
    listing.mesh = record.mesh_file;
    listing.texture = record.texture;
    listing.shadows = record.shadows;
    listing.flipped = record.flipped;
    listing.fullbright = record.fullbright;
    listing.material_type = record.material_type;
    listing.light_radius = record.light_radius;
    // The listing carries this flag as a uint8, so true becomes 1 and false becomes 0.
    listing.light_cast_shadows = record.light_cast_shadows ? 1 : 0;
    listing.light_type = record.light_type;
    return listing;
}
