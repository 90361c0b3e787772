/*
 * Runs the server binary as a child process and collects its merged standard output and error
 * through one pipe. Reads go through poll with a deadline, so every wait is bounded. Once
 * wait_exit has reaped the child, the destructor and send_signal no longer touch it. Free
 * functions find a free UDP port, write the server config and check the order of lines in captured
 * output.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

extern char** environ;

namespace {

using steady = std::chrono::steady_clock;

// The current environment is loaded into a map and the changes are applied to it, so the result
// holds each name once, sorted by name. Entries without '=' are dropped.
std::vector<std::string> child_environment(const server_process::environment_changes& changes)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// The pointers point into the strings, so those strings must stay unchanged while the array is in
// use; the trailing null ends the array as exec requires.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

server_process::server_process(const std::vector<std::string>& arguments, const environment_changes& environment)
{
    int fds[2];
    // If the pipe cannot be made, child and output_fd stay -1 and started() reports false.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argument_texts{QUELLITH_SERVER_BINARY};
    argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment_texts = child_environment(environment);
    std::vector<char*> argv = pointers(argument_texts);
    std::vector<char*> envp = pointers(environment_texts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go to the pipe's write end, and dup2 drops close-on-exec on the copies, so only
    // these two descriptors reach the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t spawned = -1;
    // posix_spawn takes argv[0] as a path without a PATH search, and child is set only when the
    // spawn succeeds.
    if (posix_spawn(&spawned, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) child = spawned;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that reading sees end-of-file once the child's copies
    // close.
    close(fds[1]);
    output_fd = fds[0];
}

server_process::~server_process()
{
    if (child > 0 && !reaped) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (output_fd >= 0) close(output_fd);
}

bool server_process::read_some(steady::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    pollfd entry{output_fd, POLLIN, 0};
    // A deadline that has already passed becomes a zero timeout, which makes the poll a
    // non-blocking check.
    int ready = poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready <= 0) return true; // time is up (or interrupted); the caller checks the deadline
    char buffer[4096];
    ssize_t received = read(output_fd, buffer, sizeof(buffer));
    if (received > 0) {
        captured.append(buffer, static_cast<size_t>(received));
        return true;
    }
    // A read of zero is end-of-file and returns false; an interrupted read returns true so the
    // caller retries.
    return received < 0 && errno == EINTR;
}

bool server_process::wait_for_output(std::string_view text, std::chrono::milliseconds timeout)
{
    auto deadline = steady::now() + timeout;
    while (captured.find(text) == std::string::npos) {
        // On a timeout or end of output, the result depends only on whether the text has arrived
        // by then.
        if (output_fd < 0 || steady::now() >= deadline || !read_some(deadline))
            return captured.find(text) != std::string::npos;
    }
    return true;
}

void server_process::send_signal(int signal_number) const
{
    if (child > 0 && !reaped) kill(child, signal_number);
}

std::optional<int> server_process::wait_exit(std::chrono::milliseconds timeout)
{
    if (child <= 0) return std::nullopt;
    auto deadline = steady::now() + timeout;
    // The pipe ends when the process has exited (it starts no processes of its own).
    while (output_fd >= 0 && read_some(deadline)) {
        if (steady::now() >= deadline) return std::nullopt;
    }
    int status = 0;
    // This blocking wait comes after the pipe has closed.
    if (waitpid(child, &status, 0) != child) return std::nullopt;
    // Marking the child as reaped stops the destructor and send_signal from signalling a finished
    // pid.
    reaped = true;
    return status;
}

uint16_t free_udp_port()
{
    // Binding to port 0 makes the system assign a free port, which is read back. The socket is
    // then closed, so the port is only known to be free at that moment.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

void write_server_config(uint16_t port)
{
    // Overwrites any existing config.ini.
    std::ofstream("config.ini") << "[server]\nport=" << port << "\n";
}

bool lines_in_order(const std::string& output, const std::vector<std::string>& lines)
{
    size_t from = 0;
    for (const std::string& line : lines) {
        // Each line is matched with its line end, so the final line must end with a newline.
        size_t found = output.find(line + "\n", from);
        // A whole line: at the start of the output or right after a line end.
        while (found != std::string::npos && found != 0 && output[found - 1] != '\n')
            found = output.find(line + "\n", found + 1);
        if (found == std::string::npos) return false;
        // The next search starts after this line, which enforces the order and keeps one output
        // line from matching two entries.
        from = found + line.size() + 1;
    }
    return true;
}
