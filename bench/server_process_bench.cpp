// The whole server process with a match on: the release server binary runs the default
// rink with ten bots, five a side (bench/fixtures/ten_bots), for 60 s, and its CPU share
// is read from /proc. Run beside the spread scene so both figures come from one run:
//     quellith_bench --benchmark_filter='SpreadSkaters/10/0|TenBotServer'
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

// A UDP port that is free on this machine right now.
uint16_t free_udp_port()
{
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0) close(probe);
    return port;
}

// User plus system CPU time of a process so far, in seconds.
double process_cpu_seconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields counted here start after its ')'.
    size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    // Fields 3.. of the file: utime and stime are the 12th and 13th after the name.
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The server binary started in a scratch directory whose default mod is the fixture.
class server_child {
public:
    server_child()
    {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() / ("quellith-ten-bots-" + std::to_string(random()));
        std::filesystem::create_directories(dir / "data/mods/default");
        std::filesystem::copy_file(std::filesystem::path(QUELLITH_SOURCE_DIR) / "bench/fixtures/ten_bots/mod.as",
                                   dir / "data/mods/default/mod.as");
        std::ofstream(dir / "config.ini") << "[server]\nport=" << free_udp_port() << "\n";

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        log = dir / "server.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        char binary[] = QUELLITH_SERVER_BINARY;
        char* arguments[] = {binary, nullptr};
        if (posix_spawn(&pid, binary, &actions, nullptr, arguments, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~server_child()
    {
        if (pid > 0) {
            kill(pid, SIGINT);
            int status = 0;
            // Bounded: a server that does not stop on the signal within 10 s is killed.
            for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    server_child(const server_child&) = delete;
    server_child& operator=(const server_child&) = delete;

    // How many bots found a place in the game going on, from the server's own lines.
    int bots_joined() const
    {
        std::ifstream lines(log);
        std::string line;
        int joined = 0;
        while (std::getline(lines, line)) {
            if (line == "Starting new game...") joined = 0;
            joined += line.rfind("Trying to join ", 0) == 0;
        }
        return joined;
    }

    // Lines the physics library had the server print.
    int physics_messages() const
    {
        std::ifstream lines(log);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) count += line.rfind("Physics message", 0) == 0;
        return count;
    }

    pid_t pid = -1;

private:
    std::filesystem::path dir;
    std::filesystem::path log;
};

void BM_TenBotServer(benchmark::State& state)
{
    const auto window = std::chrono::seconds(state.range(0));
    server_child server;
    if (server.pid <= 0) {
        state.SkipWithError("the server binary did not start");
        return;
    }
    // Start-up and the first faceoff are left out: the bots are on the ice by then.
    std::this_thread::sleep_for(3s);
    double share = 0;
    for (auto _ : state) {
        double cpu_before = process_cpu_seconds(server.pid);
        steady::time_point start = steady::now();
        std::this_thread::sleep_for(window);
        double cpu = process_cpu_seconds(server.pid) - cpu_before;
        double wall = std::chrono::duration<double>(steady::now() - start).count();
        share = cpu / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_share_percent"] = 100 * share;
    state.counters["bots"] = server.bots_joined();
    state.counters["physics_messages"] = server.physics_messages();
    if (server.bots_joined() != 10) state.SkipWithError("the fixture's ten bots did not all join");
}

} // namespace

BENCHMARK(BM_TenBotServer)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
