#pragma once
#include "scripting/script_handle.h"
#include <cstdint>
#include <string>

class game_instance;

// A per-player counter definition; the values live in the clients.
class statistic {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    game_instance* game = nullptr;
    std::wstring name = L"Statistic";
    std::wstring abbreviation = L"S";

    // Names arrive narrow from scripts and are widened byte by byte.
    void set_name(const std::string& input_name);
    void set_abbreviation(const std::string& input_abbreviation);

    // Leaves the engine's registry and frees the record.
    void unload();
};
