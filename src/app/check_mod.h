#pragma once
#include <string>

// --check-mod NAME: builds data/mods/NAME/mod.as in a fresh script engine and runs its
// _initialize() against an engine without network, printing the script host's messages.
// Every trigger callback the mod named during _initialize() must exist with the exact
// declaration the server calls it by. Returns the process exit status: 0 when the mod
// built and ran cleanly, 1 otherwise (missing file, build errors, missing _initialize(),
// script exception, time limit, a callback without its function).
int check_mod(const std::string& name);
