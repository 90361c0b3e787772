#pragma once
#include <chrono>
#include <cstdint>
#include <string_view>

// One HTTP/1.1 POST of the JSON body "{}" to 127.0.0.1:port, the way a game server talks
// to a sidecar on its own machine. Blocking, but never longer than `timeout` in all:
// connecting, sending and reading the status line share that one deadline.
// Answers true when the reply's status is 2xx. Plain POSIX sockets; never raises SIGPIPE.
bool post_local_http(uint16_t port, std::string_view path, std::chrono::milliseconds timeout);
