#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace prometheus {
class Exposer;
}
class metrics_collectable;

// The optional Prometheus endpoint: GET /metrics on address:port answers the server's
// metrics in the text format. Its HTTP server (prometheus-cpp's pull exposer) runs on
// threads of its own; serving a scrape only reads the atomics the game thread updates.
class metrics_endpoint {
public:
    ~metrics_endpoint();
    metrics_endpoint(const metrics_endpoint&) = delete;
    metrics_endpoint& operator=(const metrics_endpoint&) = delete;

    // Listens, or writes why not on standard error and answers nothing: a server whose
    // metrics cannot be served still runs its match. `address` is a numeric IPv4 or IPv6
    // address.
    static std::unique_ptr<metrics_endpoint> start(const std::string& address, uint16_t port);

    uint16_t port() const { return listening_port; }

private:
    metrics_endpoint() = default;

    std::shared_ptr<metrics_collectable> collectable;
    std::unique_ptr<prometheus::Exposer> exposer;
    uint16_t listening_port = 0;
};
