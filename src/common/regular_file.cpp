/*
 * Reads a whole file into memory only when it is a regular file within a byte limit, and otherwise
 * reports why as a regular_file_status plus errno. read_regular_file checks the open descriptor
 * with fstat, then reads it in 8 KiB chunks. is_regular_file_within makes the same checks by path
 * without reading, and regular_file_problem turns a result into a message.
 */
#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

regular_file failed(regular_file_status status, int error = 0)
{
    regular_file result;
    result.status = status;
    result.error = error;
    return result;
}

// Reads at most `max_bytes + 1` bytes, so a file that grew past the limit is noticed.
regular_file read_open_file(int fd, size_t max_bytes)
{
    regular_file result;
    result.status = regular_file_status::read;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count == 0) return result;
        if (count < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            return failed(regular_file_status::unreadable, errno);
        }
        // With max_bytes 10000, chunks of 8192 and 2000 make 10192, so the file is refused though
        // fstat saw a smaller size.
        if (result.text.size() + static_cast<size_t>(count) > max_bytes) return failed(regular_file_status::too_large);
        result.text.append(buffer, static_cast<size_t>(count));
    }
}

} // namespace

regular_file read_regular_file(const std::string& path, size_t max_bytes)
{
    // Non-blocking, so opening a FIFO returns at once; fstat then sees what was opened,
    // whatever was swapped in after any earlier check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Only a missing path or a non-directory on the way counts as missing; any other failure,
        // such as a refused permission, keeps its errno.
        if (error == ENOENT || error == ENOTDIR) return failed(regular_file_status::missing);
        return failed(regular_file_status::unreadable, error);
    }
    struct stat info {};
    regular_file result;
    if (::fstat(fd, &info) != 0) {
        result = failed(regular_file_status::unreadable, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result = failed(regular_file_status::not_regular);
    } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
        // Refused before anything is read, so a huge file costs no memory.
        result = failed(regular_file_status::too_large);
    } else {
        result = read_open_file(fd, max_bytes);
    }
    ::close(fd);
    return result;
}

bool is_regular_file_within(const std::string& path, size_t max_bytes)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<unsigned long long>(info.st_size) <= max_bytes;
}

std::string regular_file_problem(const regular_file& file, size_t max_bytes)
{
    switch (file.status) {
    case regular_file_status::read:
        return "read";
    case regular_file_status::missing:
        return "not found";
    case regular_file_status::not_regular:
        return "not a regular file";
    case regular_file_status::too_large:
        return "larger than " + std::to_string(max_bytes) + " bytes";
    case regular_file_status::unreadable:
        return std::strerror(file.error);
    }
    return "unknown";
}
