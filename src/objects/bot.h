#pragma once
#include "scripting/script_handle.h"
#include <cstdint>
#include <string>

class game_instance;
class client;
class team;
class position;

// A computer-controlled participant: an ordinary client record without a peer, plus the
// team and position it asked for at creation.
class bot {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    game_instance* game = nullptr;
    client* _client = nullptr;
    team* _team = nullptr;
    position* _position = nullptr;
    std::string name = "Unnamed Bot";

    // Leaves the engine's registry and frees the record.
    void unload();
};
