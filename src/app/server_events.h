#pragma once

// Moments in the server's life that operator tooling outside the engine follows (the
// fleet SDK of agones.h). The engine reports them from the game thread; nothing listens
// unless main attached a listener, so tests and tools that run an engine are unaffected.
class server_events {
public:
    virtual ~server_events() = default;
    // The server host is open and listening for players.
    virtual void host_listening() {}
    // One engine loop iteration has finished. Called very often: keep it cheap.
    virtual void loop_iteration() {}
};

// Attach before the engine starts, detach (null) after it has stopped.
void attach_server_events(server_events* listener);

void report_host_listening();
void report_loop_iteration();
