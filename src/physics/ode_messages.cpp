/*
 * Installs ODE's error, internal-error and message handlers, each formatting a report into one
 * console line tagged with its kind and number; the two error kinds add a second line saying the
 * server stops.
 */
#include "physics/ode_messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include <ode/ode.h>

#include "common/console.h"

static void report(const char* what, int number, const char* format, va_list arguments)
{
    char text[512];
    // vsnprintf cuts text longer than the buffer, so a long report still makes one line. A null
    // format prints nothing after the number.
    std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    console_line(std::string(what) + " " + std::to_string(number) + ": " + text);
}

static void on_error(int number, const char* format, va_list arguments)
{
    report("Physics error", number, format, arguments);
    console_line("The physics world cannot continue; the server stops.");
}

static void on_internal_error(int number, const char* format, va_list arguments)
{
    report("Physics internal error", number, format, arguments);
    console_line("The physics world cannot continue; the server stops.");
}

static void on_message(int number, const char* format, va_list arguments)
{
    report("Physics message", number, format, arguments);
}

void route_ode_messages_to_console()
{
    dSetErrorHandler(&on_error);
    dSetDebugHandler(&on_internal_error);
    dSetMessageHandler(&on_message);
}
