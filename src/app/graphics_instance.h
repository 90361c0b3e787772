#pragma once

class game_instance;

// The renderer of the presentation side. The dedicated server never starts it: it exists
// so game code can call into it, and every call is a no-op while it is not initialised.
class graphics_instance {
public:
    bool initialized = false;
    bool shadow_flag = false;
    game_instance* game = nullptr;

    // Display settings of config.ini's [graphics] section (app/settings.cpp), which the
    // constructor applies.
    int width;
    int height;
    int depth;
    int rate;
    int fullscreen;
    int vsync;

    graphics_instance();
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
