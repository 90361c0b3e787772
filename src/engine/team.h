#pragma once
#include "scripting/script_handle.h"
#include <cstdint>
#include <string>
#include <vector>

class game_instance;
class color;
class player;

// A side of the match: name, score, spawn point and kit colours.
class team {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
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

    // Names arrive narrow from scripts and are widened byte by byte.
    void set_name(const std::string& input_name);
    void set_abbreviation(const std::string& input_abbreviation);
    void set_spawn(float _spawn_x, float _spawn_y, float _spawn_z, float _spawn_yaw);
    // The slots refer to the colour, so a later change to it shows in every kit that uses it.
    void set_color_stick(color& input_color) { color_stick = &input_color; }
    void set_color_shirt(color& input_color) { color_shirt = &input_color; }
    void set_color_pants(color& input_color) { color_pants = &input_color; }
    void set_color_gloves(color& input_color) { color_gloves = &input_color; }
    void set_color_hat(color& input_color) { color_hat = &input_color; }
    void set_color_net(color& input_color) { color_net = &input_color; }

    // Sets the score and, on the server, tells every connected client.
    void set_score(int32_t new_score);

    // Leaves the engine's registry, releases its registered colours once each, frees the record.
    void unload();
};
