#pragma once
#include "scripting/script_handle.h"
#include <cstdint>

class game_instance;

// An RGBA colour, shared by reference wherever it is used.
class color {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    game_instance* game = nullptr;
    int32_t id = 0;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    // Leaves the engine's registry and frees the record.
    void unload();
};
