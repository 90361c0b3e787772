#pragma once
#include <array>
#include <cstdint>

class game_instance;

// An event every machine must learn about (a goal, the end of a game, a sound), queued
// during a loop iteration and applied, broadcast and discarded at its end.
class game_action {
public:
    game_instance* game = nullptr;
    int32_t id = 0;
    uint8_t type = 0;
    uint8_t sub_type = 0;
    std::array<int32_t, 8> values{}; // values 1 to 8 are values[0] to values[7]

    // Leaves the engine's registry and frees the record.
    void unload();
};
