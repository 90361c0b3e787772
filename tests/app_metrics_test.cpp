/*
 * Starts real server processes in scratch working directories and inspects them from outside:
 * listening_tcp_ports reads /proc to see which TCP ports a process holds open, and scrape_metrics
 * fetches /metrics over HTTP and parses it as Prometheus text. The match test takes one scrape
 * before play and one after a goal, then requires every counter to grow between them and the
 * gauges to hold exact values. The last test skips the process and runs configuration parsing
 * in-process, reading the console it produces.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <httplib.h>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "net/messages.h"
#include "support/mod_fixture.h"
#include "support/prometheus_text.h"
#include "support/server_process.h"
#include "support/test_client.h"

// The metrics endpoint of the real server: off unless config.ini names a port, and when on,
// scraped over HTTP during a short match of bots watched by a spectator.

using namespace std::chrono_literals;

namespace {

// TCP ports the process listens on, found through its socket descriptors.
std::set<uint16_t> listening_tcp_ports(pid_t process)
{
    // Each socket descriptor links to a name such as "socket:[4711]"; substr(8, size - 9) drops
    // the 8-character prefix and the closing bracket, leaving "4711". Errors are ignored, so an
    // unreadable fd directory yields an empty set.
    std::set<std::string> inodes;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", ignored)) {
        std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<uint16_t> ports;
    // Both the IPv4 and IPv6 tables are read, so a listener bound through either family is found.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line); // header
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            // All ten leading columns are read in order only to reach the inode; just state, local
            // address and inode are used.
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            // State 0A is the kernel's hex code for LISTEN; the local address ends in a hex port,
            // so "0100007F:1F90" gives 0x1F90 = 8080.
            if (state == "0A" && inodes.contains(inode))
                ports.insert(static_cast<uint16_t>(std::stoul(local.substr(local.find(':') + 1), nullptr, 16)));
        }
    }
    return ports;
}

// A TCP port free on the loopback right now.
uint16_t free_tcp_port()
{
    // Binding port 0 makes the kernel pick a free port; the socket is closed before returning so
    // the server can bind that number.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A scrape with status 0 means no HTTP reply arrived at all.
struct scrape {
    int status = 0;
    std::string content_type;
    std::string body;
    prometheus_document document;
};

scrape scrape_metrics(uint16_t port)
{
    httplib::Client endpoint("127.0.0.1", port);
    endpoint.set_connection_timeout(2s);
    endpoint.set_read_timeout(5s);
    scrape result;
    // A failed connection or a timeout gives an empty Result, leaving status 0, which the callers'
    // ASSERT_EQ against 200 rejects.
    if (httplib::Result reply = endpoint.Get("/metrics")) {
        result.status = reply->status;
        result.content_type = reply->get_header_value("Content-Type");
        result.body = reply->body;
        result.document = parse_prometheus_text(result.body);
    }
    return result;
}

// An absent series reads as -1, so a counter missing from the later scrape fails EXPECT_GT, and an
// equality check against 0 or 1 fails too.
double value_of(const scrape& taken, const char* name, const std::map<std::string, std::string>& labels = {})
{
    return taken.document.value(name, labels).value_or(-1.0);
}

// Being a void helper, a failed ASSERT here returns only from stop, not from the calling test.
void stop(server_process& server)
{
    server.send_signal(SIGTERM);
    std::optional<int> status = server.wait_exit(10s);
    ASSERT_TRUE(status.has_value()) << server.output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << server.output();
}

const char* const LOOP_STARTED = "Starting Engine Loop...\n";

} // namespace

// Checks both that no TCP port of any number is open and that nothing at all about metrics is
// printed.
TEST(metrics_endpoint, OffByDefaultOpensNoPort)
{
    scoped_work_dir dir;
    write_server_config(free_udp_port());
    server_process server({});
    ASSERT_TRUE(server.wait_for_output(LOOP_STARTED, 20s)) << server.output();
    EXPECT_EQ(listening_tcp_ports(server.id()), std::set<uint16_t>{});
    EXPECT_EQ(server.output().find("Metrics"), std::string::npos) << server.output();
    stop(server);
}

// A port already taken leaves the endpoint off; the match runs anyway.
TEST(metrics_endpoint, TakenPortIsReportedAndTheServerRuns)
{
    // The socket is bound and listening before the server starts, so the server's own listen on
    // that port fails; it stays open until after stop.
    int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(listen(taken, 1), 0);
    const uint16_t metrics_port = ntohs(address.sin_port);

    scoped_work_dir dir;
    // Written by hand rather than through write_server_config so that metrics_port can be added.
    std::ofstream("config.ini") << "[server]\nport=" << free_udp_port() << "\nmetrics_port=" << metrics_port << "\n";
    server_process server({});
    ASSERT_TRUE(server.wait_for_output(LOOP_STARTED, 20s)) << server.output();
    EXPECT_NE(
        server.output().find("Metrics endpoint off: cannot listen on 127.0.0.1:" + std::to_string(metrics_port) + "\n"),
        std::string::npos)
        << server.output();
    stop(server);
    close(taken);
}

TEST(metrics_endpoint, ScrapedDuringABotMatch)
{
    scoped_work_dir dir;
    std::filesystem::create_directories("data/mods/default");
    std::filesystem::copy_file(source_dir() / "tests/fixtures/mods/metrics_match/mod.as", "data/mods/default/mod.as");
    const uint16_t game_port = free_udp_port();
    const uint16_t metrics_port = free_tcp_port();
    std::ofstream("config.ini") << "[server]\nport=" << game_port << "\nmetrics_port=" << metrics_port << "\n";
    server_process server({});
    ASSERT_TRUE(server.wait_for_output(LOOP_STARTED, 20s)) << server.output();
    EXPECT_NE(server.output().find("Metrics on http://127.0.0.1:" + std::to_string(metrics_port) + "/metrics\n"),
              std::string::npos)
        << server.output();
    // Confirms the socket is really listening, not merely announced in the log.
    EXPECT_TRUE(listening_tcp_ports(server.id()).contains(metrics_port));

    // An old build is refused; a spectator says hello, becomes administrator and starts
    // round 1, where the puck resting in the away net scores for home.
    test_client old_build(game_port);
    ASSERT_TRUE(old_build.connected());
    // 100022 is one below the build 100023 that --version reports, so this client is refused and
    // counted once with reason build.
    old_build.identify("old", 100022);
    test_client ops(game_port);
    ASSERT_TRUE(ops.connected());
    ops.identify("ops");
    // A nonzero id shows the identification was accepted.
    ASSERT_NE(ops.id(), 0);
    // Baseline taken before any chat or play, for the counter comparisons below.
    const scrape first = scrape_metrics(metrics_port);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(first.document.error, "") << first.body;

    // Exactly one line is expected to be relayed and none refused, so only "hello" may count; the
    // two slash commands must add to neither counter.
    ops.send(chat_to_server_message{L"hello"});
    ops.send(chat_to_server_message{L"/admin 80417"});
    ops.send(chat_to_server_message{L"/set period 1"});
    // Scans every score update received so far for home (team 1) reaching 1.
    auto home_scored = [&] {
        for (const score_update_message& update : ops.all<score_update_message>())
            if (update.team_id == 1 && update.score == 1) return true;
        return false;
    };
    ASSERT_TRUE(ops.pump_until(home_scored, 5000));
    ops.pump(200); // a few passes and world states more

    const scrape second = scrape_metrics(metrics_port);
    ASSERT_EQ(second.status, 200);
    ASSERT_EQ(second.document.error, "") << second.body;
    // Only the media type is compared; parameters after ';' may vary.
    EXPECT_EQ(second.content_type.substr(0, second.content_type.find(';')), "text/plain");

    // Strictly greater, so each counter must have moved during play, not merely exist.
    for (const char* counter :
         {"quellith_passes_total", "quellith_world_states_sent_total", "quellith_script_calls_total",
          "quellith_network_sent_bytes_total", "quellith_network_received_bytes_total",
          "quellith_network_sent_packets_total", "quellith_network_received_packets_total",
          "quellith_pass_duration_seconds_count", "quellith_pass_lateness_seconds_count",
          "quellith_world_state_send_delay_seconds_count", "process_cpu_seconds_total"})
        EXPECT_GT(value_of(second, counter), value_of(first, counter)) << counter;
    // Summed over all three stepper labels, since the test does not fix which stepper runs; a
    // label absent from both scrapes adds the same -1 to each.
    auto steps = [](const scrape& s) {
        double total = 0;
        for (const char* stepper : {"full", "split", "iterative"})
            total += value_of(s, "quellith_physics_steps_total", {{"stepper", stepper}});
        return total;
    };
    EXPECT_GT(steps(second), steps(first));
    EXPECT_EQ(value_of(second, "quellith_identifications_refused_total", {{"reason", "build"}}), 1.0);
    EXPECT_EQ(value_of(second, "quellith_chat_lines_relayed_total"), 1.0);
    EXPECT_EQ(value_of(second, "quellith_chat_lines_refused_total"), 0.0);

    // The refused old build must not count as a player.
    EXPECT_EQ(value_of(second, "quellith_clients", {{"kind", "spectator"}}), 1.0);
    EXPECT_EQ(value_of(second, "quellith_clients", {{"kind", "bot"}}), 2.0);
    EXPECT_EQ(value_of(second, "quellith_clients", {{"kind", "player"}}), 0.0);
    EXPECT_EQ(value_of(second, "quellith_client_slots"), 32.0);
    EXPECT_EQ(value_of(second, "quellith_team_score", {{"team_id", "1"}, {"team", "Home"}}), 1.0);
    EXPECT_EQ(value_of(second, "quellith_team_score", {{"team_id", "2"}, {"team", "Away"}}), 0.0);
    EXPECT_EQ(value_of(second, "quellith_game_round"), 1.0);
    EXPECT_GT(value_of(second, "process_resident_memory_bytes"), 0.0);
    EXPECT_GT(value_of(second, "process_start_time_seconds"), 0.0);

    stop(server);
}

// Runs initialize_configuration in-process against each file: a missing or zero metrics_port means
// off (0), the address defaults to loopback, and an out-of-range port prints a warning and also
// leaves metrics off.
TEST(metrics_endpoint, SettingsAreOptionalKeys)
{
    struct example {
        const char* file;
        int32_t port;
        const char* address;
        const char* line; // on the console, or null
    };
    const example examples[] = {
        {"[server]\nport=27000\n", 0, "127.0.0.1", nullptr},
        {"[server]\nmetrics_port=9100\n", 9100, "127.0.0.1", nullptr},
        {"[server]\nmetrics_port=9100\nmetrics_address=0.0.0.0\n", 9100, "0.0.0.0", nullptr},
        {"[server]\nmetrics_port=0\n", 0, "127.0.0.1", nullptr},
        {"[server]\nmetrics_port=65536\n", 0, "127.0.0.1", "Invalid metrics_port 65536 in 'config.ini', metrics off\n"},
        {"[server]\nmetrics_port=-1\n", 0, "127.0.0.1", "Invalid metrics_port -1 in 'config.ini', metrics off\n"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.file);
        // A fresh working directory per example, so each config.ini stands alone.
        scoped_work_dir dir;
        std::ofstream("config.ini") << e.file;
        config_game g;
        // Created before initialize_configuration so that all console output from it is captured.
        captured_console out;
        g.instance.initialize_configuration();
        const std::string text = out.take();
        EXPECT_EQ(g.instance.metrics_port, e.port);
        EXPECT_EQ(g.instance.metrics_address, e.address);
        // Valid files must print nothing containing "metrics" at all.
        if (e.line)
            EXPECT_NE(text.find(e.line), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("metrics"), std::string::npos) << text;
    }
}
