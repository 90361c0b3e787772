#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <enet/enet.h>

#include "net/message_send.h"
#include "net/network_packet.h"

// One client connection to a server: its own ENet host (one socket, as a real client has)
// and the peer of the server. ENet must have been initialised by the caller.
class server_link {
public:
    enum class state { closed, connecting, connected, lost };

    server_link() = default;
    ~server_link();
    server_link(const server_link&) = delete;
    server_link& operator=(const server_link&) = delete;

    // Starts connecting; false (with `error` set) when the address does not resolve or
    // no socket could be made.
    bool open(const std::string& host, uint16_t port);

    // Handles every pending event without waiting; each received message goes to
    // `receive` with its size on the wire (pad byte included) and its channel.
    using receiver = std::function<void(network_packet&, size_t wire_bytes, uint8_t channel)>;
    void service(const receiver& receive);

    bool send(const network_packet& packet, uint8_t channel, bool reliable);

    template <class M>
    requires requires { M::TYPE; }
    bool send(const M& message)
    {
        constexpr network_message_info info = network_message_info_of(M::TYPE);
        return send(build_message(message), info.channel, info.delivery == network_delivery::RELIABLE);
    }

    // Says goodbye to the server, waiting at most `wait_ms` for it to acknowledge, then
    // drops the connection either way.
    void close(int wait_ms = 200);

    state current() const { return now_state; }
    const std::string& error() const { return last_error; }

private:
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    state now_state = state::closed;
    std::string last_error;
};
