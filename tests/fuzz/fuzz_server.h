#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <enet/enet.h>

class engine_instance;

// One server-mode game for the whole fuzzing process: physics, script host and the
// bundled default mod, loaded in a scratch working directory, driven by a hand clock.
// A client host on loopback is connected to the engine's real server host, so the
// messages the fuzzer makes up arrive from a genuine peer and the replies really go out.
class fuzz_server {
public:
    // Built on first use, inside an in_scratch_dir; never torn down (the process ends
    // with the fuzzing).
    static fuzz_server& get();

    // The engine's working directory while it lives; the fuzzer's own afterwards.
    class in_scratch_dir {
    public:
        in_scratch_dir();
        ~in_scratch_dir();
        in_scratch_dir(const in_scratch_dir&) = delete;
        in_scratch_dir& operator=(const in_scratch_dir&) = delete;

    private:
        std::filesystem::path previous;
    };

    engine_instance& engine;
    ENetHost* remote = nullptr;
    ENetPeer* server_peer = nullptr;

    // Handles one message from the peer as the server's network pass does, then runs a
    // processing pass with the clock one pass further on. Traps when a body of the world
    // holds a number that is not finite after the physics step.
    void receive(const uint8_t* data, size_t size);
    // Between inputs: the peer forgets who it was (its record, skater and rights go), the
    // replies are drained, and a peer that was kicked or banned is connected anew. Every
    // so many inputs the mod is reloaded and the settings commands could change are put
    // back, so the world the inputs meet stays bounded.
    void start_input();

private:
    explicit fuzz_server(engine_instance& engine);
    void connect();
    void drain_replies();
    void reload_world();
    int32_t inputs_since_reload = 0;
};
