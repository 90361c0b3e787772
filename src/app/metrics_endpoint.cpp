#include "app/metrics_endpoint.h"

#include <arpa/inet.h>

#include <exception>

#include <prometheus/collectable.h>
#include <prometheus/exposer.h>

#include "app/metrics_exposition.h"
#include "app/signals.h"
#include "common/console.h"

// Collected on the exposer's thread at each scrape.
class metrics_collectable : public prometheus::Collectable {
public:
    std::vector<prometheus::MetricFamily> Collect() const override
    {
        return collect_metric_families(server_metrics_now(), read_process_figures());
    }
};

namespace {

// The exposer's listening_ports form: "127.0.0.1:9100", "[::1]:9100". Empty when the
// address is not numeric, so no host name lookup and no option letters reach the server.
std::string listening_port_option(const std::string& address, uint16_t port)
{
    unsigned char parsed[16];
    if (inet_pton(AF_INET, address.c_str(), parsed) == 1) return address + ":" + std::to_string(port);
    if (inet_pton(AF_INET6, address.c_str(), parsed) == 1) return "[" + address + "]:" + std::to_string(port);
    return {};
}

} // namespace

metrics_endpoint::~metrics_endpoint() = default;

std::unique_ptr<metrics_endpoint> metrics_endpoint::start(const std::string& address, uint16_t port)
{
    const std::string where = listening_port_option(address, port);
    if (where.empty()) {
        console_error_line("Metrics endpoint off: '" + address + "' is not a numeric IP address");
        return nullptr;
    }
    std::unique_ptr<metrics_endpoint> endpoint(new metrics_endpoint());
    try {
        // The exposer starts its threads here; they must take no shutdown signal.
        helper_thread_signal_mask mask;
        endpoint->exposer = std::make_unique<prometheus::Exposer>(
            std::vector<std::string>{"listening_ports", where, "num_threads", "1"});
    } catch (const std::exception&) {
        console_error_line("Metrics endpoint off: cannot listen on " + where);
        return nullptr;
    }
    endpoint->collectable = std::make_shared<metrics_collectable>();
    endpoint->exposer->RegisterCollectable(endpoint->collectable);
    const std::vector<int> ports = endpoint->exposer->GetListeningPorts();
    endpoint->listening_port = ports.empty() ? port : static_cast<uint16_t>(ports.front());
    console_line("Metrics on http://" + (where.front() == '[' ? "[" + address + "]" : address) + ":" +
                 std::to_string(endpoint->listening_port) + "/metrics");
    return endpoint;
}
