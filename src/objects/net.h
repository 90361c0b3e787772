#pragma once
#include <cstdint>

class game_instance;

class net {
public:
    int32_t id = 0;
    game_instance* game = nullptr;

    // Leaves the engine's registry and frees the record.
    void unload();
};
