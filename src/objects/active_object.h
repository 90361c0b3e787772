#pragma once
#include <cstdint>

class game_instance;

class active_object {
public:
    int32_t id = 0;
    game_instance* game = nullptr;

    // One processing pass of this object.
    void perform() {}

    // Leaves the engine's registry and frees the record.
    void unload();
};
