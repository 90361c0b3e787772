#pragma once
#include <cstdint>

class game_instance;
class client;
class team;
class position;

// A skater. (The body, movement and stick arrive with the skater work.)
class player {
public:
    int32_t id = 0;
    game_instance* game = nullptr;
    client* _client = nullptr;
    class team* _team = nullptr;
    class position* _position = nullptr;
    float handedness = -1.0f;

    // Builds the body at (x, y, z) facing yaw (radians about +y); returns 1.
    int initialize(float x, float y, float z, float yaw);

    // One processing pass of this object.
    void perform() {}

    // Leaves the engine's registry and frees the record.
    void unload();
};
