#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "app/agones.h"
#include "support/server_process.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

namespace {

// A stand-in for the Agones sidecar: an HTTP server on a free loopback port that records
// each request as "METHOD PATH BODY" and answers 200, or, for the first /ready requests,
// the statuses it was given (0: close without a reply).
class sdk_stub {
public:
    explicit sdk_stub(std::deque<int> ready_statuses = {}) : ready_statuses(std::move(ready_statuses))
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port_number = ntohs(address.sin_port);
        listen(listener, 16);
        server = std::thread([this] { serve(); });
    }

    ~sdk_stub()
    {
        stopping = true;
        server.join();
        close(listener);
    }

    uint16_t port() const { return port_number; }

    std::vector<std::string> requests()
    {
        std::lock_guard lock(mutex);
        return seen;
    }

    size_t count(const std::string& request)
    {
        auto all = requests();
        return static_cast<size_t>(std::count(all.begin(), all.end(), request));
    }

    // Waits until `done` holds for the requests seen, at most `timeout`.
    bool wait_until(const std::function<bool(const std::vector<std::string>&)>& done, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, timeout, [&] { return done(seen); });
    }

private:
    void serve()
    {
        while (!stopping) {
            pollfd entry{listener, POLLIN, 0};
            if (poll(&entry, 1, 10) <= 0) continue;
            int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) answer(connection);
        }
    }

    void answer(int connection)
    {
        std::string request = read_request(connection);
        size_t line_end = request.find("\r\n");
        size_t head_end = request.find("\r\n\r\n");
        std::string line = request.substr(0, line_end);
        std::string record =
            line.substr(0, line.rfind(' ')) + " " + (head_end == std::string::npos ? "" : request.substr(head_end + 4));
        int status = 200;
        {
            // Recorded before the reply: once the caller has its answer, the request is seen.
            std::lock_guard lock(mutex);
            if (record.starts_with("POST /ready ") && !ready_statuses.empty()) {
                status = ready_statuses.front();
                ready_statuses.pop_front();
            }
            seen.push_back(record);
        }
        arrived.notify_all();
        if (status != 0) {
            std::string reply = "HTTP/1.1 " + std::to_string(status) +
                                " Status\r\nContent-Length: 2\r\n"
                                "Content-Type: application/json\r\nConnection: close\r\n\r\n{}";
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        close(connection);
    }

    // The head, then as many body bytes as Content-Length announces.
    static std::string read_request(int connection)
    {
        std::string data;
        char buffer[512];
        size_t wanted = std::string::npos;
        for (int reads = 0; reads < 100; ++reads) {
            size_t head_end = data.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                size_t field = data.find("Content-Length: ");
                size_t length = field == std::string::npos ? 0 : std::stoul(data.substr(field + 16));
                wanted = head_end + 4 + length;
            }
            if (data.size() >= wanted) break;
            pollfd entry{connection, POLLIN, 0};
            if (poll(&entry, 1, 1000) <= 0) break;
            ssize_t received = recv(connection, buffer, sizeof(buffer), 0);
            if (received <= 0) break;
            data.append(buffer, static_cast<size_t>(received));
        }
        return data;
    }

    int listener = -1;
    uint16_t port_number = 0;
    std::atomic<bool> stopping{false};
    std::thread server;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<int> ready_statuses;
    std::vector<std::string> seen;
};

const std::string READY = "POST /ready {}";
const std::string HEALTH = "POST /health {}";
const std::string SHUTDOWN = "POST /shutdown {}";

auto has_at_least(const std::string& request, size_t times)
{
    return [=](const std::vector<std::string>& seen) {
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), request)) >= times;
    };
}

// Sets or unsets an environment variable for one test, restoring it afterwards.
class scoped_environment {
public:
    scoped_environment(const char* name, const char* value) : name(name)
    {
        const char* old = std::getenv(name);
        if (old) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~scoped_environment()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

} // namespace

// A sidecar that is not up yet (no reply, an error status) is asked again until it
// answers; after that, ready is not repeated.
TEST(agones, ReadyIsRetriedUntilAnswered)
{
    sdk_stub stub({0, 503});
    agones_sdk sdk(stub.port(), {.health_interval = 1h, .ready_retry_interval = 10ms, .request_timeout = 1s});
    sdk.host_listening();
    ASSERT_TRUE(stub.wait_until(has_at_least(READY, 3), 5s));
    std::this_thread::sleep_for(50ms); // several retry intervals: an answered ready stays answered
    sdk.shutdown();
    EXPECT_EQ(stub.requests(), (std::vector<std::string>{READY, READY, READY, SHUTDOWN}));
}

// Health repeats at its interval while the loop turns and stops when the loop stalls,
// so the orchestrator replaces a server whose loop hangs.
TEST(agones, HealthRepeatsOnlyWhileLoopTurns)
{
    sdk_stub stub;
    agones_sdk sdk(stub.port(), {.health_interval = 20ms, .ready_retry_interval = 1h, .request_timeout = 1s});
    bool repeated = false;
    for (int i = 0; i < 500 && !repeated; ++i) {
        sdk.loop_iteration();
        repeated = stub.wait_until(has_at_least(HEALTH, 3), 5ms);
    }
    ASSERT_TRUE(repeated);

    size_t before_stall = stub.count(HEALTH);
    std::this_thread::sleep_for(150ms); // seven intervals without an iteration
    // At most the ping for iterations made just before the stall.
    EXPECT_LE(stub.count(HEALTH), before_stall + 1);

    sdk.shutdown();
    auto requests = stub.requests();
    EXPECT_EQ(requests.back(), SHUTDOWN);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), READY), 0); // never said it listened
}

// A sidecar that never answers holds up neither the caller nor the shutdown beyond the
// request timeouts.
TEST(agones, SilentSidecarDoesNotHoldUpShutdown)
{
    // A listening socket nobody accepts on: connections complete, replies never come.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listen(listener, 16);

    auto started = std::chrono::steady_clock::now();
    {
        agones_sdk sdk(ntohs(address.sin_port),
                       {.health_interval = 1h, .ready_retry_interval = 1ms, .request_timeout = 50ms});
        sdk.host_listening();
        // Shut down while the ready request waits for its reply.
        pollfd entry{listener, POLLIN, 0};
        ASSERT_EQ(poll(&entry, 1, 5000), 1);
        sdk.shutdown();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    close(listener);
}

TEST(agones, PortFromEnvironment)
{
    struct example {
        const char* value; // null: unset
        std::optional<uint16_t> port;
    };
    const example examples[] = {
        {nullptr, std::nullopt},
        {"9358", 9358},
        {"1", 1},
        {"65535", 65535},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {"93x", std::nullopt},
        {" 9358", std::nullopt},
        {"localhost:9358", std::nullopt},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.value ? e.value : "(unset)");
        scoped_environment variable("AGONES_SDK_HTTP_PORT", e.value);
        EXPECT_EQ(agones_port_from_environment(), e.port);
    }
}

namespace {

size_t thread_count(pid_t process)
{
    std::error_code ignored;
    auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", ignored);
    return static_cast<size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

} // namespace

// The real server in a fleet: ready once the host listens, shutdown when SIGTERM stops it.
TEST(agones, ServerReportsReadyAndShutdown)
{
    sdk_stub stub;
    scoped_work_dir dir;
    write_server_config(free_udp_port());
    server_process server({}, {{"AGONES_SDK_HTTP_PORT", std::to_string(stub.port())}});
    ASSERT_TRUE(stub.wait_until(has_at_least(READY, 1), 20s)) << server.output();
    ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n===============================\n", 20s));

    server.send_signal(SIGTERM);
    std::optional<int> status = server.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    auto requests = stub.requests();
    EXPECT_EQ(requests.front(), READY);
    EXPECT_EQ(requests.back(), SHUTDOWN);
    EXPECT_TRUE(lines_in_order(server.output(), {"Agones SDK on localhost:" + std::to_string(stub.port()),
                                                 "Script Initilization Complete...", "Starting Engine Loop...",
                                                 "De-Initializing Scripting...", "Agones SDK: shutdown"}))
        << server.output();
}

// Without the variable the server starts no SDK thread and makes no HTTP request.
TEST(agones, NoVariableNoHttp)
{
    sdk_stub stub;
    scoped_work_dir dir;
    write_server_config(free_udp_port());
    server_process server({}, {{"AGONES_SDK_HTTP_PORT", std::nullopt}});
    ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n===============================\n", 20s));
    EXPECT_EQ(thread_count(server.id()), 1u);

    server.send_signal(SIGTERM);
    std::optional<int> status = server.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(server.output().find("Agones"), std::string::npos) << server.output();
    EXPECT_TRUE(stub.requests().empty());
}
