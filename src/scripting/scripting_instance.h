#pragma once
#include <string>

class game_instance;

// The script host. (Filled in by the scripting work: engine, API, module, calls.)
class scripting_instance {
public:
    bool initialized = false;
    game_instance* game = nullptr;

    void initialize() { initialized = true; }
    void deinitialize() { initialized = false; }
    void load_script(const std::string& file_name) {}
    void run_void_function(const std::string& declaration) {}
};
