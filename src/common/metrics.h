#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The server's operator metrics: plain values that the game thread updates with one
// relaxed atomic operation each (no lock, no allocation on the loop's path), and that the
// metrics endpoint's thread reads when it is scraped (app/metrics_endpoint.h). The values
// live whether or not the endpoint is on; updating them costs a few nanoseconds a call
// (bench/metrics_bench.cpp).
//
// Each figure is one member of server_metrics, updated from the place in the code that
// knows it, for example `server_metrics_now().chat_lines_relayed.add();`. Names, help texts
// and labels of what the endpoint shows live with the exposition (app/metrics_exposition.cpp).

class metric_counter {
public:
    void add(uint64_t amount = 1) { total.fetch_add(amount, std::memory_order_relaxed); }
    uint64_t value() const { return total.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> total{0};
};

class metric_gauge {
public:
    void set(int64_t value) { current.store(value, std::memory_order_relaxed); }
    int64_t value() const { return current.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> current{0};
};

// Counts of observations per bucket. The bounds are whole units (microseconds for times),
// ascending, at most MAX_BOUNDS of them; values above the last bound count in the overflow
// bucket. Readers add up the buckets themselves, so a scrape that races an observation
// still sees a count that matches its buckets.
class metric_histogram {
public:
    static constexpr size_t MAX_BOUNDS = 12;

    explicit metric_histogram(std::span<const int64_t> upper_bounds);

    void observe(int64_t value);

    struct snapshot {
        std::vector<uint64_t> cumulative; // one per bound, then the overflow (+Inf) bucket
        int64_t sum = 0;
        uint64_t count() const { return cumulative.empty() ? 0 : cumulative.back(); }
    };
    snapshot read() const;
    std::span<const int64_t> bounds() const { return upper_bounds; }

private:
    std::span<const int64_t> upper_bounds;
    std::array<std::atomic<uint64_t>, MAX_BOUNDS + 1> counts{};
    std::atomic<int64_t> sum{0};
};

// Teams shown with their score. A mod makes a handful; more than this many are left out, so
// the number of label sets a scrape returns stays bounded whatever a mod does.
inline constexpr size_t METRICS_TEAM_SLOTS = 8;
// Longest team name (in bytes) put in a label; longer names are cut.
inline constexpr size_t METRICS_LABEL_MAX_BYTES = 32;

// Team ids, names and scores. Scores change on the game thread at any pass and are atomics;
// names change rarely (a mod load, a script renaming a team) and take a lock only when they
// do, never on an ordinary pass.
class team_score_metrics {
public:
    struct team_row {
        int32_t id = 0;
        std::string name;
        int64_t score = 0;
    };

    // Game thread: the first METRICS_TEAM_SLOTS teams in registry order. `name` is asked for
    // only when a slot's id or raw name differs from the last published one.
    template <class team_range, class id_of, class raw_name_of, class score_of>
    void publish(const team_range& teams, id_of id, raw_name_of raw_name, score_of score);

    // Endpoint thread.
    std::vector<team_row> read() const;

    // Printable ASCII only (anything else becomes '_'), at most METRICS_LABEL_MAX_BYTES.
    static std::string bounded_label(std::wstring_view text);

private:
    void publish_name(size_t slot, int32_t id, std::string name);

    std::atomic<size_t> published_count{0};
    std::array<std::atomic<int64_t>, METRICS_TEAM_SLOTS> scores{};
    // Game thread only: what was last published, to notice a change without allocating.
    std::array<int32_t, METRICS_TEAM_SLOTS> seen_ids{};
    std::array<std::wstring, METRICS_TEAM_SLOTS> seen_raw_names{};

    mutable std::mutex names_lock;
    std::array<int32_t, METRICS_TEAM_SLOTS> ids{};       // guarded by names_lock
    std::array<std::string, METRICS_TEAM_SLOTS> names{}; // guarded by names_lock
};

// Which way a physics step was taken: the full stepper on the world as it is, the full
// stepper after a scrum's contacts between skaters were split, or the iterative stepper.
enum class physics_stepping { full, split, iterative };

struct server_metrics {
    server_metrics();

    // Engine loop: passes, their duration, how late they start against the processing
    // cadence, and the script time spent inside each.
    metric_counter passes;
    metric_histogram pass_duration;
    metric_histogram pass_lateness;
    metric_histogram pass_script_time;

    // Physics steps by stepper, their duration, the largest island of the last step (in
    // constraint rows) and bodies the non-finite guard put back.
    metric_counter full_steps;
    metric_counter split_steps;
    metric_counter iterative_steps;
    metric_histogram physics_step_duration;
    metric_gauge largest_island_rows;
    metric_counter skaters_put_back;
    metric_counter objects_put_back;

    // Script calls (outermost ones: a hook fired inside a call is part of that call).
    metric_counter script_calls;
    metric_counter script_microseconds;
    metric_counter script_exceptions;
    metric_counter script_calls_stopped;

    // Network: world states and the delay from their stamp until the host sends them,
    // traffic as the host counts it (UDP payload bytes and datagrams), refusals, chat.
    metric_counter world_states_sent;
    metric_histogram world_state_send_delay;
    metric_counter bytes_received;
    metric_counter bytes_sent;
    metric_counter packets_received;
    metric_counter packets_sent;
    metric_counter identifications_refused_build;
    metric_counter chat_lines_relayed;
    // Chat lines (commands too) dropped for going over the sender's chat rate.
    metric_counter chat_lines_refused;

    // Who is connected, and how many network peers the host takes at most.
    metric_gauge clients_players;
    metric_gauge clients_spectators;
    metric_gauge clients_bots;
    metric_gauge client_slots;

    // The match.
    metric_gauge game_state;
    metric_gauge game_clock_seconds;
    metric_gauge game_round;
    team_score_metrics teams;

    // --- Game-thread helpers that pair two moments ---

    // A pass starts: `lateness_us` is how long after its due instant (negative: none known).
    void pass_started(int64_t now_us, int64_t lateness_us);
    // The pass that pass_started() opened is over.
    void pass_finished(int64_t now_us);
    // One outermost script call took `duration_us`.
    void script_call_finished(int64_t duration_us);
    // One physics step is over: how it was taken, its largest island, how long it took.
    void physics_step_finished(physics_stepping stepping, int64_t largest_rows, int64_t duration_us);
    // A world state stamped at `stamp_us` is queued; the host sends it at its next flush.
    void world_state_queued(int64_t stamp_us);
    // The host is about to send what is queued.
    void host_sending(int64_t now_us);

private:
    // Game thread only, but atomics so a test engine on another thread stays well defined.
    std::atomic<int64_t> pass_start_us{-1};
    std::atomic<int64_t> pass_script_us{0};
    std::atomic<int64_t> queued_world_state_us{-1};
};

// The process's one set of metrics.
server_metrics& server_metrics_now();

template <class team_range, class id_of, class raw_name_of, class score_of>
void team_score_metrics::publish(const team_range& teams, id_of id, raw_name_of raw_name, score_of score)
{
    size_t slot = 0;
    for (const auto& side : teams) {
        if (slot == METRICS_TEAM_SLOTS) break;
        const int32_t team_id = id(side);
        const std::wstring& name = raw_name(side);
        if (team_id != seen_ids[slot] || name != seen_raw_names[slot]) {
            seen_ids[slot] = team_id;
            seen_raw_names[slot] = name;
            publish_name(slot, team_id, bounded_label(name));
        }
        scores[slot].store(score(side), std::memory_order_relaxed);
        ++slot;
    }
    published_count.store(slot, std::memory_order_release);
}
