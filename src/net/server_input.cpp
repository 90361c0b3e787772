#include "net/server_input.h"

#include "objects/player.h"

void apply_client_input(player& skater, const client_user_update_message& message)
{
    (void)skater;
    (void)message;
}
