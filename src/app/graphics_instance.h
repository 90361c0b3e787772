#pragma once

class game_instance;

// The renderer of the presentation side. The dedicated server never starts it: it exists
// so game code can call into it, and every call is a no-op while it is not initialised.
class graphics_instance {
public:
    bool initialized = false;
    bool shadow_flag = false;
    game_instance* game = nullptr;

    // Display settings read from and written to config.ini.
    int width = 1024;
    int height = 768;
    int depth = 16;
    int rate = 60;
    int fullscreen = 0;
    int vsync = 0;

    void initialize();
    void deinitialize() {}
};

// A renderable node. None ever exists on the server.
class graphics_object {};

// An on-screen element of the presentation side; the server never creates one.
class graphics_element {
public:
    int id = 0;
    game_instance* game = nullptr;
};
