#pragma once
#include <cstdint>

class game_instance;
class team;

class net {
public:
    int32_t id = 0;
    game_instance* game = nullptr;
    // The team that defends this net; the elaborated name keeps the class visible here.
    class team* team = nullptr;

    // Leaves the engine's registry and frees the record.
    void unload();
};
