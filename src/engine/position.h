#pragma once
#include "scripting/script_handle.h"
#include <cstdint>
#include <string>

class game_instance;

// A playing position: name and spawn offset from the team's spawn point.
class position {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    game_instance* game = nullptr;
    std::wstring name = L"New Position";
    std::wstring abbreviation = L"NP";
    float spawn_distance = 0.0f;
    float spawn_angle = 0.0f;

    // Names arrive narrow from scripts and are widened byte by byte.
    void set_name(const std::string& input_name);
    void set_abbreviation(const std::string& input_abbreviation);
    void set_spawn(float _spawn_distance, float _spawn_angle);

    // Leaves the engine's registry and frees the record.
    void unload();
};
