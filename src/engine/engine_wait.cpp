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

int32_t engine_instance::milliseconds_until_due() const
{
    const int32_t now = process_clock::now();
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
    const int32_t wait = milliseconds_until_due();
    if (wait <= 0) return;
    if (server_host != nullptr) {
        // A signal interrupts the wait too, so a shutdown request is seen at once.
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        enet_socket_wait(server_host->socket, &condition, static_cast<enet_uint32>(wait));
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}
