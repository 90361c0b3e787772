#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/server_events.h"

// The Agones SDK, spoken over the HTTP gateway of its sidecar on localhost, for servers run
// as one match per process by a fleet. A background thread of its own does every request,
// so a slow or absent sidecar never holds up the game loop:
//  - POST /ready once the server host listens, retried until the sidecar answers 2xx;
//  - POST /health every health interval, but only while the engine loop is turning: a loop
//    that hangs stops the pings, and Agones replaces the server;
//  - POST /shutdown when the process shuts down cleanly.
class agones_sdk : public server_events {
public:
    struct timing {
        std::chrono::milliseconds health_interval{2000};
        std::chrono::milliseconds ready_retry_interval{1000};
        // Bound of each step of one request (connecting, sending, reading the reply). Two
        // requests at most (one in flight, then /shutdown) stand between a shutdown and the
        // process's exit.
        std::chrono::milliseconds request_timeout{300};
    };

    explicit agones_sdk(uint16_t port);
    agones_sdk(uint16_t port, timing intervals);
    ~agones_sdk() override;
    agones_sdk(const agones_sdk&) = delete;
    agones_sdk& operator=(const agones_sdk&) = delete;

    // server_events, called on the game thread.
    void host_listening() override;
    void loop_iteration() override;

    // Sends /shutdown after whatever request is under way and stops the thread. Returns when
    // done, within two request timeouts.
    void shutdown();

private:
    void run_worker();
    bool post(const char* path) const;

    const uint16_t port;
    const timing intervals;

    std::mutex mutex;
    std::condition_variable wake;
    bool ready_wanted = false;    // guarded by mutex
    bool shutdown_wanted = false; // guarded by mutex
    bool stop_wanted = false;     // guarded by mutex
    std::chrono::steady_clock::time_point ready_due{};

    std::atomic<uint64_t> loop_iterations{0};
    std::thread worker;
};

// AGONES_SDK_HTTP_PORT as a port number: nothing when the variable is unset; nothing and a
// line on standard error when it is set but not a port (1 to 65535).
std::optional<uint16_t> agones_port_from_environment();
