#pragma once
#include <array>
#include <cstdint>

class game_instance;

class active_object {
public:
    int32_t id = 0;
    game_instance* game = nullptr;
    // Client ids of the last three skaters whose sticks touched it, most recent first.
    std::array<int32_t, 3> touch_history{};

    // One processing pass of this object.
    void perform() {}

    // Leaves the engine's registry and frees the record.
    void unload();
};
