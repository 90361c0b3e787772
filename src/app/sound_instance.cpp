#include "app/sound_instance.h"

#include "app/game_instance.h"

void sound_instance::initialize()
{
    // Without sound (the server) nothing is opened and the instance stays uninitialised.
    if (!game || !game->sound_enabled) return;
}
