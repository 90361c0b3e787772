#pragma once
#include <string>

class game_instance;
class player;
class active_object;

// The script host. (Filled in by the scripting work: engine, API, module, calls.)
class scripting_instance {
public:
    game_instance* game = nullptr;
    bool initialized = false;

    bool initialize() { initialized = true; return true; }
    bool deinitialize() { initialized = false; return true; }
    bool load_script(const char* path) { return true; }
    bool run_void_function(const std::string& declaration) { return false; }
    bool run_void_function_int(const std::string& declaration, int value) { return false; }
    bool run_void_function_string(const std::string& declaration, const std::string& value) { return false; }
    bool run_void_function_player(const std::string& declaration, player* value) { return false; }
    bool run_void_function_active_object(const std::string& declaration, active_object* value) { return false; }
};
