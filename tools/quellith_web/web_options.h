#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the operator asked the web viewer to do.
struct web_options {
    std::string host = "127.0.0.1"; // game server
    uint16_t port = 27586;
    std::string name = "Web Viewer";
    int32_t build = 100023;
    std::string http_address = "127.0.0.1";
    uint16_t http_port = 27587; // 0: any free port (printed at start)
    int rate = 0;               // stream frames per second at most; 0: every world state
    int max_viewers = 128;      // open event streams at most
    std::string record_path;    // live: also write a recording here
    std::string replay_path;    // serve this recording instead of a live server
    int32_t duration_ms = 0;    // 0: until interrupted
    bool help = false;
};

struct parsed_web_options {
    web_options options;
    std::string error; // empty when the command line was understood
};

parsed_web_options parse_web_options(const std::vector<std::string>& arguments);
std::string web_help_text();
