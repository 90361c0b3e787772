#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quellith_web/web_feed.h"

namespace httplib {
class Server;
}

// A request from the page to the replay: "play", "pause", "speed" (value: the factor) or
// "seek" (value: milliseconds from the start of the recording).
struct replay_command {
    std::string action;
    double value = 0;
};

// The HTTP side of the viewer, on threads of its own:
//   GET /            the page
//   GET /events      Server-Sent Events: contents, feed and live (see web_feed.h)
//   GET /api/state   the whole state as one JSON document
//   POST /api/replay/play, /pause, /speed?value=F, /seek?ms=N   replay only
class web_http {
public:
    web_http(web_feed& feed, bool replay, int max_streams);
    ~web_http();
    web_http(const web_http&) = delete;
    web_http& operator=(const web_http&) = delete;

    // Binds (port 0: any free port) and starts serving; false with `error` set when the
    // address cannot be bound.
    bool start(const std::string& address, uint16_t port);
    void stop();
    uint16_t port() const { return bound_port; }
    const std::string& error() const { return last_error; }

    // The replay requests that came in since the last call, oldest first.
    std::vector<replay_command> take_commands();

private:
    void add_routes();
    void add_replay_routes();

    web_feed& feed;
    bool replay;
    int max_streams;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    uint16_t bound_port = 0;
    std::string last_error;
    std::mutex commands_mutex;
    std::vector<replay_command> commands;
};
