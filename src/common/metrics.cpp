#include "common/metrics.h"

#include <algorithm>

namespace {

// Bucket bounds in microseconds. A pass is due every 8 ms and usually takes well under
// one; the upper buckets catch the passes that threaten the cadence.
constexpr int64_t PASS_TIME_BOUNDS_US[] = {100, 250, 500, 1000, 2000, 4000, 8000, 16000, 50000, 100000};
// Scripts usually run for microseconds a pass; a call near its time limit shows at the top.
constexpr int64_t SCRIPT_TIME_BOUNDS_US[] = {10, 50, 100, 250, 500, 1000, 2000, 8000, 100000, 1000000};
// World states go out at the tick rate (33 ms at 30 a second) and leave at the flush that
// ends the same loop iteration: the delay is normally microseconds.
constexpr int64_t SEND_DELAY_BOUNDS_US[] = {10, 50, 100, 250, 500, 1000, 2000, 8000, 33000, 100000};

} // namespace

metric_histogram::metric_histogram(std::span<const int64_t> upper_bounds)
    : upper_bounds(upper_bounds.first(std::min(upper_bounds.size(), MAX_BOUNDS)))
{}

void metric_histogram::observe(int64_t value)
{
    // A handful of bounds: a linear scan beats a binary search here.
    size_t bucket = 0;
    while (bucket < upper_bounds.size() && value > upper_bounds[bucket]) ++bucket;
    counts[bucket].fetch_add(1, std::memory_order_relaxed);
    sum.fetch_add(value, std::memory_order_relaxed);
}

metric_histogram::snapshot metric_histogram::read() const
{
    snapshot result;
    result.cumulative.reserve(upper_bounds.size() + 1);
    uint64_t running = 0;
    for (size_t bucket = 0; bucket <= upper_bounds.size(); ++bucket) {
        running += counts[bucket].load(std::memory_order_relaxed);
        result.cumulative.push_back(running);
    }
    result.sum = sum.load(std::memory_order_relaxed);
    return result;
}

std::string team_score_metrics::bounded_label(std::wstring_view text)
{
    std::string label;
    label.reserve(std::min(text.size(), METRICS_LABEL_MAX_BYTES));
    for (size_t i = 0; i < text.size() && i < METRICS_LABEL_MAX_BYTES; ++i)
        label.push_back(text[i] >= 0x20 && text[i] < 0x7f ? static_cast<char>(text[i]) : '_');
    return label;
}

void team_score_metrics::publish_name(size_t slot, int32_t id, std::string name)
{
    std::lock_guard guard(names_lock);
    ids[slot] = id;
    names[slot] = std::move(name);
}

std::vector<team_score_metrics::team_row> team_score_metrics::read() const
{
    const size_t count = published_count.load(std::memory_order_acquire);
    std::vector<team_row> rows(count);
    std::lock_guard guard(names_lock);
    for (size_t slot = 0; slot < count; ++slot) {
        rows[slot].id = ids[slot];
        rows[slot].name = names[slot];
        rows[slot].score = scores[slot].load(std::memory_order_relaxed);
    }
    return rows;
}

server_metrics::server_metrics()
    : pass_duration(PASS_TIME_BOUNDS_US), pass_lateness(PASS_TIME_BOUNDS_US), pass_script_time(SCRIPT_TIME_BOUNDS_US),
      physics_step_duration(PASS_TIME_BOUNDS_US), world_state_send_delay(SEND_DELAY_BOUNDS_US)
{}

void server_metrics::pass_started(int64_t now_us, int64_t lateness_us)
{
    pass_start_us.store(now_us, std::memory_order_relaxed);
    pass_script_us.store(0, std::memory_order_relaxed);
    if (lateness_us >= 0) pass_lateness.observe(lateness_us);
}

void server_metrics::pass_finished(int64_t now_us)
{
    const int64_t started = pass_start_us.exchange(-1, std::memory_order_relaxed);
    if (started < 0) return;
    passes.add();
    pass_duration.observe(std::max<int64_t>(0, now_us - started));
    pass_script_time.observe(pass_script_us.load(std::memory_order_relaxed));
}

void server_metrics::script_call_finished(int64_t duration_us)
{
    const int64_t duration = std::max<int64_t>(0, duration_us);
    script_calls.add();
    script_microseconds.add(static_cast<uint64_t>(duration));
    // Calls between passes (a chat command, a mod load) count in the totals only.
    if (pass_start_us.load(std::memory_order_relaxed) >= 0)
        pass_script_us.fetch_add(duration, std::memory_order_relaxed);
}

void server_metrics::physics_step_finished(physics_stepping stepping, int64_t largest_rows, int64_t duration_us)
{
    switch (stepping) {
    case physics_stepping::full:
        full_steps.add();
        break;
    case physics_stepping::split:
        split_steps.add();
        break;
    case physics_stepping::iterative:
        iterative_steps.add();
        break;
    }
    largest_island_rows.set(largest_rows);
    physics_step_duration.observe(std::max<int64_t>(0, duration_us));
}

void server_metrics::world_state_queued(int64_t stamp_us)
{
    world_states_sent.add();
    // Several queued before one send (a tick rate above the pass rate): the oldest counts.
    int64_t none = -1;
    queued_world_state_us.compare_exchange_strong(none, stamp_us, std::memory_order_relaxed);
}

void server_metrics::host_sending(int64_t now_us)
{
    const int64_t stamp = queued_world_state_us.exchange(-1, std::memory_order_relaxed);
    if (stamp >= 0) world_state_send_delay.observe(std::max<int64_t>(0, now_us - stamp));
}

server_metrics& server_metrics_now()
{
    static server_metrics metrics;
    return metrics;
}
