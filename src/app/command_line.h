#pragma once
#include <string>
#include <vector>

// What the server was asked to do on its command line.
enum class command_line_action {
    run,       // the dedicated server, as always
    help,      // --help, -h
    version,   // --version
    check_mod, // --check-mod NAME (or --check-mod=NAME)
};

struct command_line {
    command_line_action action = command_line_action::run;
    std::string mod_name;             // for check_mod; empty when NAME was missing
    std::vector<std::string> ignored; // arguments the server does not know
};

// Reads the arguments after the program name. --help wins over --version, which wins
// over --check-mod, wherever they stand. Arguments the server does not know are collected
// in `ignored` and change nothing: launchers and service files that pass extra words keep
// starting the same server.
command_line parse_command_line(int argc, const char* const* argv);

// The texts of --help and --version, each ending in a line end.
std::string help_text();
std::string version_text();
