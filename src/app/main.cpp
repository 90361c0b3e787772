#include <cstdio>

#include "app/game_instance.h"

int main(int, char**)
{
    // Line-buffered even when piped, so operators see each line as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    game = new game_instance();
    game->network_type = 0;
    game->startup();
    game->initialize();
    game->deinitialize();
    delete game;
    game = nullptr;
    return 0;
}
