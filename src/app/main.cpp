#include <cstdio>
#include <memory>
#include <optional>

#include "app/agones.h"
#include "app/check_mod.h"
#include "app/command_line.h"
#include "app/game_instance.h"
#include "app/metrics_endpoint.h"
#include "app/server_events.h"
#include "app/signals.h"
#include "common/console.h"

namespace {

// The dedicated server: start-up, the engine loop until SIGINT or SIGTERM, shut-down.
int run_server()
{
    install_shutdown_signals();
    game = new game_instance();
    game->network_type = 0;
    if (!game->startup()) {
        // A stored config.ini that cannot be read: the line naming the problem is out.
        delete game;
        game = nullptr;
        return 1;
    }

    // Off unless config.ini names a port: by default the server opens no TCP port.
    std::unique_ptr<metrics_endpoint> metrics;
    if (game->metrics_port > 0)
        metrics = metrics_endpoint::start(game->metrics_address, static_cast<uint16_t>(game->metrics_port));

    // In a fleet, the orchestrator's sidecar hears when the server is ready, healthy and gone.
    std::unique_ptr<agones_sdk> fleet;
    if (std::optional<uint16_t> port = agones_port_from_environment()) fleet = std::make_unique<agones_sdk>(*port);
    attach_server_events(fleet.get());

    const bool ran = game->initialize();
    game->deinitialize();

    attach_server_events(nullptr);
    if (fleet) fleet->shutdown();
    metrics.reset();
    delete game;
    game = nullptr;
    // The host could not be created (its port taken, say): the error line is out, and a
    // service manager or fleet sees the failure in the exit status.
    return ran ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Line-buffered even when piped, so operators see each line as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    command_line options = parse_command_line(argc, argv);
    switch (options.action) {
    case command_line_action::help:
        console_print(help_text());
        return 0;
    case command_line_action::version:
        console_print(version_text());
        return 0;
    case command_line_action::check_mod:
        return check_mod(options.mod_name);
    case command_line_action::run:
        break;
    }
    for (const std::string& argument : options.ignored)
        console_error_line("Ignoring argument '" + argument + "' (see --help)");
    return run_server();
}
