/*
 * Turns argv into a command_line value and supplies the two fixed texts main prints. The loop only
 * sets flags and collects NAME and unknown words; the action is picked after the loop, so where an
 * option stands never matters. version_text reads the build from a freshly constructed
 * game_instance.
 */
#include "app/command_line.h"

#include <string_view>

#include "app/game_instance.h"

namespace {

// Shared by the separate-word form and the '=' form, so both match the same spelling.
constexpr std::string_view OPTION_CHECK_MOD = "--check-mod";

} // namespace

command_line parse_command_line(int argc, const char* const* argv)
{
    command_line parsed;
    bool help = false;
    bool version = false;
    bool check_mod = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == OPTION_CHECK_MOD) {
            check_mod = true;
            // The next argument is taken as NAME whatever it looks like, so '--check-mod --help'
            // checks a mod named '--help' and help is never set; with nothing after it, mod_name
            // stays empty.
            if (i + 1 < argc) parsed.mod_name = argv[++i];
        } else if (argument.starts_with(OPTION_CHECK_MOD) && argument[OPTION_CHECK_MOD.size()] == '=') {
            check_mod = true;
            parsed.mod_name = argument.substr(OPTION_CHECK_MOD.size() + 1);
        } else {
            parsed.ignored.emplace_back(argument);
        }
    }
    if (help)
        parsed.action = command_line_action::help;
    else if (version)
        parsed.action = command_line_action::version;
    else if (check_mod)
        parsed.action = command_line_action::check_mod;
    return parsed;
}

std::string help_text()
{
    return "Usage: quellith-server [--help | --version | --check-mod NAME]\n"
           "\n"
           "Without options, runs the dedicated server in the current working directory: it reads\n"
           "config.ini there (writing one with defaults when it is missing), loads the mod from\n"
           "data/mods/<mod>/mod.as and hosts one match on the configured UDP port. SIGINT (Ctrl-C)\n"
           "or SIGTERM stops it cleanly with exit status 0; a second signal ends it at once.\n"
           "\n"
           "Options:\n"
           "  -h, --help          print this help and exit\n"
           "  --version           print the build number and exit\n"
           "  --check-mod NAME    build data/mods/NAME/mod.as in a fresh script engine, run its\n"
           "                      _initialize() without opening the network, print the script\n"
           "                      messages; exit status 0 when it built and ran cleanly, 1 if not\n"
           "\n"
           "Environment:\n"
           "  AGONES_SDK_HTTP_PORT  when set, report ready, health and shutdown to the Agones SDK\n"
           "                        over HTTP on localhost at that port (see docs/deploy.md)\n"
           "\n"
           "Other arguments are ignored.\n";
}

std::string version_text()
{
    int32_t build = game_instance().build;
    // The build field holds 100000 plus the shown number: the default 100023 prints 'build 23
    // (100023)'.
    return "Quellith dedicated server, build " + std::to_string(build - 100000) + " (" + std::to_string(build) + ")\n";
}
