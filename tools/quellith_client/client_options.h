#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the operator asked the headless client to do.
struct client_options {
    std::string host = "127.0.0.1";
    uint16_t port = 27586;
    std::string name = "headless";
    int32_t build = 100023;
    int32_t handedness = -1;

    bool dump = false;            // print every received message, decoded
    bool no_world = false;        // ... except the world states (30 a second)
    std::vector<std::string> say; // chat lines or commands, sent once identified
    bool play = false;            // enter gameplay and chase the puck
    bool stand = false;           // enter gameplay and send no input: hold a place
    int32_t team_id = 0;          // 0: the first free slot
    int32_t position_id = 0;
    int load_connections = 0; // more than 0: load mode with that many playing connections
    int32_t duration_ms = 0;  // 0: until interrupted (load mode: 60 s)
    int32_t wait_ms = 5000;   // bound on connecting and on waiting for answers
    int input_rate = 30;      // control messages per second at most
    int hostile_rate = 0;     // more than 0: send that many hostile messages per second
    uint32_t seed = 1;        // of the hostile traffic
    std::string record_path;  // not empty: write every received message to this file
    bool help = false;
};

struct parsed_options {
    client_options options;
    std::string error; // empty when the command line was understood
};

parsed_options parse_client_options(const std::vector<std::string>& arguments);

// The text of --help, ending in a line end.
std::string client_help_text();
