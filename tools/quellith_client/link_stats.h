#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What one connection received during a measured run.
struct link_summary {
    double seconds = 0;
    int64_t world_states = 0;
    int64_t messages = 0;
    int64_t bytes = 0;
    double world_states_per_second = 0;
    double bytes_per_second = 0;
    int32_t longest_gap_ms = 0;    // longest time without a world state, start and end included
    int64_t late_world_states = 0; // world states that came more than LATE_GAP_MS after the previous
    // Longest step between the server clock stamps of consecutive world states: the
    // server's own lateness (a long pass, a stalled loop), whatever the network did.
    int32_t longest_server_gap_ms = 0;
};

// Counts what a connection receives from the moment it starts measuring.
class link_stats {
public:
    // A gap this long between world states is one an operator would notice as a stall.
    static constexpr int32_t LATE_GAP_MS = 100;

    void start(int32_t now_ms);
    bool started() const { return start_ms >= 0; }
    // Every received message, with its size on the wire (pad byte included) and, for a
    // world state, the server's clock stamp in it.
    void on_message(int32_t now_ms, size_t bytes, std::optional<int32_t> world_state_time);
    link_summary summary(int32_t now_ms) const;

private:
    int32_t start_ms = -1;
    int32_t last_world_state_ms = -1;
    std::optional<int32_t> last_server_time;
    link_summary counted;
};

// "<label> world_states/s=.. bytes/s=.. longest_gap_ms=.. late=.. server_gap_ms=.. world_states=.. bytes=.. seconds=.."
std::string describe_summary(const std::string& label, const link_summary& summary);
