#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/constants.h"
#include "engine/engine_instance.h"

// The loop keeps its cadences (the one-second clock, the processing throttle, the state
// broadcast) but, instead of spinning between them, waits for the earliest of them or
// for a datagram on the server's socket, whichever comes first. An idle server then
// costs next to nothing, and a packet is still handled as soon as it arrives.

int32_t engine_instance::milliseconds_until_due(int32_t now) const
{
    int32_t wait = CLOCK_TICK_MS - process_clock::elapsed(now, last_clock_tick);

    // Round up so the wait never ends before the pass is due.
    const float since_pass = static_cast<float>(process_clock::elapsed(now, last_process_time));
    wait = std::min(wait, static_cast<int32_t>(std::ceil(process_interval - since_pass)));

    if (game != nullptr && game->network_type == 0 && tick_rate > 0) {
        const int32_t interval = 1000 / tick_rate;
        wait = std::min(wait, interval - process_clock::elapsed(now, last_update_time));
    }
    return std::clamp(wait, 0, CLOCK_TICK_MS);
}

void engine_instance::wait_until_due() const
{
    const int32_t now = process_clock::now();
    const int32_t wait = milliseconds_until_due(now);
    if (wait <= 0) return;
    // The deadline is the first instant of the due millisecond, not `wait` whole
    // milliseconds from now: that would start the pass up to a millisecond late.
    const std::optional<std::chrono::steady_clock::time_point> deadline = process_clock::real_instant_of(now + wait);
    if (!deadline) return;
    const auto left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;

    // Linux lets a sleeping thread wake up to 50 us late by default, to batch timers; the
    // loop wants its pass on time, so this thread asks for 1 us.
    static const bool slack_set = prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL) == 0;
    (void)slack_set;

    if (server_host == nullptr) {
        std::this_thread::sleep_until(*deadline);
        return;
    }
    // A datagram ends the wait, and so does a signal (EINTR), so a shutdown is seen at once.
    pollfd socket_ready{static_cast<int>(server_host->socket), POLLIN, 0};
    const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                           static_cast<long>(left.count() % 1000000000)};
    ppoll(&socket_ready, 1, &timeout, nullptr);
}
