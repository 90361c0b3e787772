#pragma once
#include "net/messages.h"

class player;

// Stores the control inputs a client sent in its skater's input fields. Only the values
// the message carried change; a pair cut short by the end of the message is dropped whole
// (the decoder never takes a value from outside the message) while the values before it
// still apply, as they would have in a whole message.
void apply_client_input(player& skater, const client_user_update_message& message);
