#pragma once

class game_instance;

// Audio of the presentation side. Never started on the server; every call is a no-op then.
class sound_instance {
public:
    bool initialized = false;
    game_instance* game = nullptr;

    void initialize();
    void deinitialize() {}
    void update() {}
};
