#pragma once
#include <string>

// --check-mod NAME: builds data/mods/NAME/mod.as in a fresh script engine and runs its
// _initialize() against an engine without network, printing the script host's messages.
// Returns the process exit status: 0 when the mod built and ran cleanly, 1 otherwise
// (missing file, build errors, missing _initialize(), script exception, time limit).
int check_mod(const std::string& name);
