#include "net/listing_records.h"

#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"

// The arena records carry only their ids so far. When they get their fields, fill the
// listing from the record here (the layouts in net/listings.h say what each tag holds).

net_listing make_net_listing(const net& record)
{
    net_listing listing;
    listing.id = record.id;
    return listing;
}

active_object_listing make_active_object_listing(const active_object& record)
{
    active_object_listing listing;
    listing.id = record.id;
    return listing;
}

environment_object_listing make_environment_object_listing(const environment_object& record)
{
    environment_object_listing listing;
    listing.id = record.id;
    return listing;
}

game_object_listing make_game_object_listing(const game_object& record)
{
    game_object_listing listing;
    listing.id = record.id;
    return listing;
}
