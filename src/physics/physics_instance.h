#pragma once

class game_instance;

// The rigid-body world. (Filled in by the physics work: world, spaces, objects, step.)
class physics_instance {
public:
    bool initialized = false;
    game_instance* game = nullptr;

    void initialize() { initialized = true; }
    void deinitialize() { initialized = false; }
    // One fixed physics step.
    void process() {}
    // Unload every physics object (mod unloading).
    void unload_objects() {}
};
