#pragma once

// Sends ODE's error, internal-error and message reports to the console in the server's
// own words. ODE ends the process itself after an error or an internal error; the line
// comes first, so the operator learns why. Safe to call more than once.
void route_ode_messages_to_console();
