#include "app/graphics_instance.h"

#include "app/game_instance.h"
#include "app/settings.h"

graphics_instance::graphics_instance()
{
    apply_setting_defaults(*this);
}

void graphics_instance::initialize()
{
    // Without graphics (the server) the instance stays uninitialised and inert.
    if (!game || !game->graphics_enabled) return;
}
