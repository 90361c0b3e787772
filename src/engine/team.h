#pragma once
#include <cstdint>
#include <string>
#include <vector>

class game_instance;
class color;
class player;

// A side of the match: name, score, spawn point and kit colours.
class team {
public:
    int32_t id = 0;
    int32_t score = 1; // start_game zeroes it, so a team made mid-game reads 1 until the next game
    game_instance* game = nullptr;
    std::wstring name = L"Unnamed Team";
    std::wstring abbreviation = L"UT";
    float spawn_x = 0.0f;
    float spawn_y = 0.0f;
    float spawn_z = 0.0f;
    float spawn_yaw = 0.0f;
    color* color_stick = nullptr;
    color* color_shirt = nullptr;
    color* color_pants = nullptr;
    color* color_gloves = nullptr;
    color* color_hat = nullptr;
    color* color_net = nullptr;
    std::vector<player*> players;

    // Sets the score and, on the server, tells every connected client.
    void set_score(int32_t new_score);

    // Leaves the engine's registry and frees the record.
    void unload();
};
