#pragma once
#include <cstdint>
#include <string>

class game_instance;

// A playing position: name and spawn offset from the team's spawn point.
class position {
public:
    int32_t id = 0;
    game_instance* game = nullptr;
    std::wstring name = L"New Position";
    std::wstring abbreviation = L"NP";
    float spawn_distance = 0.0f;
    float spawn_angle = 0.0f;

    // Leaves the engine's registry and frees the record.
    void unload();
};
