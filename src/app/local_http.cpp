/*
 * Performs one bounded POST over a nonblocking loopback socket. post_local_http builds the
 * request, then connect_loopback, send_all and read_status each wait through wait_for. That helper
 * polls with whatever time remains until one shared deadline, so retries never stretch the total
 * past `timeout`.
 */
#include "app/local_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

using deadline_clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, for poll(); 0 once it has passed.
int remaining_ms(deadline_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - deadline_clock::now());
    // The cast truncates: 0.9 ms left gives 0, and poll then returns at once.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the socket to become ready for `events`; false on timeout or error.
bool wait_for(int fd, short events, deadline_clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The timeout is recomputed on each pass, so a poll interrupted by a signal resumes with
        // only the time still left.
        int result = poll(&entry, 1, remaining_ms(deadline));
        if (result > 0) return true;
        if (result == 0 || errno != EINTR) return false;
    }
}

bool connect_loopback(int fd, uint16_t port, deadline_clock::time_point deadline)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On the nonblocking socket connect usually answers EINPROGRESS; an immediate success skips
    // the wait.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno != EINPROGRESS) return false;
    if (!wait_for(fd, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t length = sizeof(error);
    // Becoming writable only means the attempt ended; SO_ERROR tells whether it succeeded, and a
    // refused port, for one, leaves a nonzero error there.
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool send_all(int fd, std::string_view data, deadline_clock::time_point deadline)
{
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE.
        ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // A partial send drops what went out, and the loop sends the rest.
            data.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!wait_for(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads until the status line is complete and answers its code (0 when there is none).
int read_status(int fd, deadline_clock::time_point deadline)
{
    std::string reply;
    char buffer[256];
    // Stops at the first CRLF, or once 1024 bytes have arrived without one.
    while (reply.find("\r\n") == std::string::npos && reply.size() < 1024) {
        ssize_t received = recv(fd, buffer, sizeof(buffer), 0);
        if (received > 0) {
            reply.append(buffer, static_cast<size_t>(received));
        } else if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!wait_for(fd, POLLIN, deadline)) return 0;
        } else {
            break; // closed before a full status line
        }
    }
    // "HTTP/1.1 200 OK": the code stands between the first and the second blank.
    if (!reply.starts_with("HTTP/1.")) return 0;
    size_t blank = reply.find(' ');
    // Needs three characters after the blank: in 'HTTP/1.1 200 OK' the blank is at index 8, and
    // the digits at 9 to 11 give 200.
    if (blank == std::string::npos || blank + 4 > reply.size()) return 0;
    int code = 0;
    for (size_t i = blank + 1; i < blank + 4; ++i) {
        if (reply[i] < '0' || reply[i] > '9') return 0;
        code = code * 10 + (reply[i] - '0');
    }
    return code;
}

} // namespace

bool post_local_http(uint16_t port, std::string_view path, std::chrono::milliseconds timeout)
{
    auto deadline = deadline_clock::now() + timeout;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    std::string request = "POST " + std::string(path) + " HTTP/1.1\r\n" +
                          "Host: localhost:" + std::to_string(port) + "\r\n" +
                          "Content-Type: application/json\r\n"
                          "Content-Length: 2\r\n"
                          "Connection: close\r\n"
                          "\r\n"
                          "{}";
    // Short-circuit: nothing is sent unless the connection came up, and no status is read after a
    // failed send.
    bool answered = connect_loopback(fd, port, deadline) && send_all(fd, request, deadline);
    int status = answered ? read_status(fd, deadline) : 0;
    close(fd);
    // A missing or unparsable status is 0 and so counts as failure, like 4xx and 5xx.
    return status >= 200 && status < 300;
}
