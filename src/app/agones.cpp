/*
 * Talks to the Agones sidecar from one worker thread. Calls on the game thread only set flags
 * under the mutex or bump an atomic counter, then wake the worker. The worker sleeps until a ready
 * retry or a health ping is due, posts outside the lock, and ends on stop or after posting
 * /shutdown.
 */
#include "app/agones.h"

#include <httplib.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/signals.h"
#include "common/console.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr const char* AGONES_PATH_READY = "/ready";
constexpr const char* AGONES_PATH_HEALTH = "/health";
constexpr const char* AGONES_PATH_SHUTDOWN = "/shutdown";

} // namespace

agones_sdk::agones_sdk(uint16_t port) : agones_sdk(port, timing{}) {}

agones_sdk::agones_sdk(uint16_t port, timing intervals) : port(port), intervals(intervals)
{
    {
        // Created inside this scope so the worker inherits the signal mask in force while the mask
        // object lives.
        helper_thread_signal_mask mask;
        worker = std::thread(&agones_sdk::run_worker, this);
    }
    console_line("Agones SDK on localhost:" + std::to_string(port));
}

agones_sdk::~agones_sdk()
{
    {
        std::lock_guard lock(mutex);
        // Unlike shutdown, stop makes the worker return at its next wake without posting; after
        // shutdown() has joined, joinable() is false, so nothing is joined twice.
        stop_wanted = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void agones_sdk::host_listening()
{
    {
        std::lock_guard lock(mutex);
        ready_wanted = true;
        // Due at once: the worker's predicate sees it and posts /ready on this wakeup.
        ready_due = steady::now();
    }
    wake.notify_all();
}

void agones_sdk::loop_iteration()
{
    // Relaxed order is enough, since the worker only compares counts and reads nothing else
    // through them.
    loop_iterations.fetch_add(1, std::memory_order_relaxed);
}

void agones_sdk::shutdown()
{
    {
        std::lock_guard lock(mutex);
        shutdown_wanted = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

bool agones_sdk::post(const char* path) const
{
    // A fresh connection per request, closed after the reply: the sidecar is on this
    // machine and requests are seconds apart. Each step (connect, send, read) is bounded.
    httplib::Client sidecar("127.0.0.1", port);
    sidecar.set_connection_timeout(intervals.request_timeout);
    sidecar.set_read_timeout(intervals.request_timeout);
    sidecar.set_write_timeout(intervals.request_timeout);
    httplib::Result reply = sidecar.Post(path, "{}", "application/json");
    return reply && reply->status >= 200 && reply->status < 300;
}

void agones_sdk::run_worker()
{
    auto next_health = steady::now() + intervals.health_interval;
    uint64_t iterations_at_last_health = 0;
    bool ready_retry_reported = false;
    std::unique_lock lock(mutex);
    for (;;) {
        // Sleep until the next health ping, or sooner when a ready post is pending and due first.
        auto wake_at = ready_wanted ? std::min(next_health, ready_due) : next_health;
        wake.wait_until(lock, wake_at,
                        [&] { return stop_wanted || shutdown_wanted || (ready_wanted && steady::now() >= ready_due); });
        if (stop_wanted) return;
        if (shutdown_wanted) {
            lock.unlock();
            bool answered = post(AGONES_PATH_SHUTDOWN);
            console_line(answered ? "Agones SDK: shutdown" : "Agones SDK: no answer to shutdown");
            return;
        }

        auto now = steady::now();
        bool ready_due_now = ready_wanted && now >= ready_due;
        // Posts run unlocked so host_listening and shutdown never wait behind a request timeout.
        lock.unlock();

        if (ready_due_now) {
            bool answered = post(AGONES_PATH_READY);
            if (answered)
                console_line("Agones SDK: ready");
            else if (!ready_retry_reported)
                console_line("Agones SDK: no answer to ready, retrying...");
            ready_retry_reported = ready_retry_reported || !answered;
            std::lock_guard relock(mutex);
            // Success clears the want; failure keeps it with a retry one interval later, 1000 ms
            // by default.
            ready_wanted = !answered;
            ready_due = steady::now() + intervals.ready_retry_interval;
        }
        if (now >= next_health) {
            // Only a loop that has turned since the last ping counts as healthy.
            uint64_t iterations = loop_iterations.load(std::memory_order_relaxed);
            // A count of 500 at the last ping and still 500 now sends no ping; it also starts at
            // 0, so no ping goes out before the first iteration.
            if (iterations != iterations_at_last_health) post(AGONES_PATH_HEALTH);
            iterations_at_last_health = iterations;
            next_health = steady::now() + intervals.health_interval;
        }
        lock.lock();
    }
}

std::optional<uint16_t> agones_port_from_environment()
{
    const char* value = std::getenv("AGONES_SDK_HTTP_PORT");
    if (!value) return std::nullopt;
    std::string_view text = value;
    unsigned port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // Rejects trailing text such as '8080x', values from_chars refuses (a sign, overflow), and 0
    // or anything past 65535.
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        console_error_line("Ignoring AGONES_SDK_HTTP_PORT '" + std::string(text) + "': not a port number");
        return std::nullopt;
    }
    return static_cast<uint16_t>(port);
}
