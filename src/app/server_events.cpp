#include "app/server_events.h"

namespace {

// Set and read on the game thread only.
server_events* attached = nullptr;

} // namespace

void attach_server_events(server_events* listener)
{
    attached = listener;
}

void report_host_listening()
{
    if (attached) attached->host_listening();
}

void report_loop_iteration()
{
    if (attached) attached->loop_iteration();
}
