// How long a world state waits in the server between its clock stamp and the datagram
// that carries it: the server's own loop (pass, game actions, network service, wait) runs
// for real, with bots playing and one remote client identified over loopback, and every
// sendmsg of the server's socket is timed as it happens.
// Run: quellith_bench --benchmark_filter=SendDelay
#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/engine_instance.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "support/measured_server.h"
#include "support/quiet_stdout.h"

namespace {

using steady = std::chrono::steady_clock;

// The socket whose sends are timed (-1: none), and the world states seen leaving it: their
// stamp and the instant of the sendmsg that carried them. ENet sends every datagram with
// sendmsg, the message bytes in a buffer of their own; this program's definition below
// comes first in the symbol lookup, looks for a world state, records it and passes the
// call on. Only the loop's thread sends on that socket.
struct world_send {
    int32_t stamp;
    int64_t sent_ns;
};
std::atomic<int> timed_socket{-1};
std::vector<world_send> world_sends;

int64_t steady_ns(steady::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// A player over loopback in its own thread: identifies, then keeps its connection
// serviced (acknowledgements) until told to stop.
class remote_player {
public:
    explicit remote_player(uint16_t port)
    {
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer = host ? enet_host_connect(host, &address, 2, 0) : nullptr;
        worker = std::thread([this] { run(); });
    }
    ~remote_player()
    {
        stop = true;
        worker.join();
        if (host) enet_host_destroy(host);
    }
    remote_player(const remote_player&) = delete;
    remote_player& operator=(const remote_player&) = delete;

    std::atomic<int> world_states{0};

private:
    void run()
    {
        while (!stop && host) {
            ENetEvent event;
            if (enet_host_service(host, &event, 1) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                send_message(peer, supply_identification_message{100023, "timer", 1});
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            if (event.packet->dataLength > 0 && event.packet->data[0] == NETWORK_MESSAGE_TYPE_TRANSLATION_PACK_UPDATE)
                ++world_states;
            enet_packet_destroy(event.packet);
        }
    }

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    std::atomic<bool> stop{false};
    std::thread worker;
};

void BM_SendDelay(benchmark::State& state)
{
    const auto duration = std::chrono::seconds(5);
    quiet_stdout quiet;
    measured_server server(static_cast<int>(state.range(0)));
    engine_instance& e = server.engine();
    remote_player player(e.server_host->address.port);
    timed_socket = static_cast<int>(e.server_host->socket);

    std::vector<double> delay_ms;
    for (auto _ : state) {
        delay_ms.clear();
        world_sends.clear();
        std::vector<std::pair<int32_t, int64_t>> stamped; // stamp, instant before its service
        const steady::time_point start = steady::now();
        while (steady::now() - start < duration) {
            // The loop's iteration in its order, with the instant just before the network
            // service, whose broadcast takes its stamp right after draining the host: the
            // delay measured is, if anything, a little longer than the true one.
            e.loop_processing();
            e.loop_game_actions();
            const int32_t previous_update = e.last_update_time;
            const int64_t before_service = steady_ns(steady::now());
            e.server_tick();
            if (e.last_update_time != previous_update && player.world_states > 0)
                stamped.emplace_back(e.last_update_time, before_service);
            e.wait_until_due();
        }
        for (const world_send& sent : world_sends) {
            auto match =
                std::find_if(stamped.begin(), stamped.end(), [&](const auto& s) { return s.first == sent.stamp; });
            if (match == stamped.end()) continue;
            delay_ms.push_back(static_cast<double>(sent.sent_ns - match->second) / 1e6);
            stamped.erase(match); // the first datagram that carried it
        }
    }
    timed_socket = -1;
    state.counters["world_states"] = static_cast<double>(delay_ms.size());
    state.counters["delay_p50_ms"] = percentile(delay_ms, 0.5);
    state.counters["delay_p99_ms"] = percentile(delay_ms, 0.99);
    state.counters["delay_max_ms"] = delay_ms.empty() ? 0.0 : *std::max_element(delay_ms.begin(), delay_ms.end());
}

} // namespace

extern "C" ssize_t sendmsg(int socket, const struct msghdr* message, int flags)
{
    using real_sendmsg = ssize_t (*)(int, const struct msghdr*, int);
    static const auto real = reinterpret_cast<real_sendmsg>(dlsym(RTLD_NEXT, "sendmsg"));
    const ssize_t sent = real(socket, message, flags);
    if (socket != timed_socket.load(std::memory_order_relaxed) || !message) return sent;
    const int64_t now = steady_ns(steady::now());
    for (size_t i = 0; i < message->msg_iovlen; ++i) {
        const iovec& buffer = message->msg_iov[i];
        const auto* bytes = static_cast<const uint8_t*>(buffer.iov_base);
        // A world state starts with its type and the big-endian stamp.
        if (buffer.iov_len < 5 || bytes[0] != NETWORK_MESSAGE_TYPE_TRANSLATION_PACK_UPDATE) continue;
        const uint32_t stamp = uint32_t{bytes[1]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 8 | bytes[4];
        world_sends.push_back({static_cast<int32_t>(stamp), now});
    }
    return sent;
}

// Without bots (the world state alone) and with eight bots playing: five seconds each.
BENCHMARK(BM_SendDelay)->Arg(0)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
