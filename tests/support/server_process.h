#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The real server binary as a child process in the current working directory (use it
// inside a scoped_work_dir), its standard output and standard error read through one pipe.
// Every wait is bounded; a child still running when the object goes is killed and reaped.
class server_process {
public:
    // Environment changes for the child: a value sets the variable, nothing unsets it.
    using environment_changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

    explicit server_process(const std::vector<std::string>& arguments, const environment_changes& environment = {});
    ~server_process();
    server_process(const server_process&) = delete;
    server_process& operator=(const server_process&) = delete;

    pid_t id() const { return child; }
    bool started() const { return child > 0; }

    // Reads output until it contains `text`; false when the time runs out or output ends first.
    bool wait_for_output(std::string_view text, std::chrono::milliseconds timeout);
    void send_signal(int signal_number) const;
    // Reads the rest of the output and reaps the child: its wait status, or nothing when it
    // has not ended within the time.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

    const std::string& output() const { return captured; }

private:
    // Reads what is available until the deadline; false once the pipe reports its end.
    bool read_some(std::chrono::steady_clock::time_point deadline);

    pid_t child = -1;
    int output_fd = -1;
    bool reaped = false;
    std::string captured;
};

// A UDP port free on this machine right now, for the server to listen on.
uint16_t free_udp_port();

// Writes config.ini in the current directory with the server's port set.
void write_server_config(uint16_t port);

// True when the lines appear in `output` in this order (other lines may stand between).
bool lines_in_order(const std::string& output, const std::vector<std::string>& lines);
