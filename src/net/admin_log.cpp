/*
 * Formats administrator actions as single text lines and appends them to a size-capped log file.
 * admin_log_line builds a line from the UTC timestamp, the address, the client id and three fields
 * escaped by quoted. admin_log::append builds the line first so that rotate_if_full can check the
 * current size plus that line before the file is opened. The line then goes out in one write. The
 * failing flag carries across calls, so a run of failures produces one console warning.
 */
#include "net/admin_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <type_traits>

#include "common/console.h"

namespace {

// Each code unit as itself when it is printable ASCII, escaped otherwise.
template <class text_type>
std::string quoted(const text_type& text)
{
    std::string out = "\"";
    for (auto unit : text) {
        // Casting through the unsigned form of the unit's own type keeps a char byte such as 0xE9
        // at 233 rather than a negative value that would widen to a huge code; a wchar_t unit
        // keeps its full value.
        const auto code = static_cast<uint32_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
        char escaped[16];
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(code);
        } else if (code < 0x100) {
            // Control codes and bytes from 0x7F to 0xFF become \xNN, so a name byte 0x0A is
            // written as \x0A and cannot start a new line.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(code));
            out += escaped;
        } else {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code));
            out += escaped;
        }
    }
    return out + "\"";
}

} // namespace

std::string iso8601_utc(int64_t utc_ms)
{
    // Whole seconds go to gmtime_r and the milliseconds are printed from the remainder: 1234567
    // gives 1970-01-01T00:20:34.567Z.
    const std::time_t seconds = static_cast<std::time_t>(utc_ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(utc_ms % 1000));
    return text;
}

std::string admin_log_line(const admin_log_entry& entry)
{
    return iso8601_utc(entry.utc_ms) + " " + entry.address + " client=" + std::to_string(entry.client_id) +
           " name=" + quoted(entry.name) + " command=" + quoted(entry.command) + " outcome=" + quoted(entry.outcome) +
           "\n";
}

admin_log::admin_log(std::string path, int64_t max_bytes) : path(std::move(path)), max_bytes(max_bytes) {}

void admin_log::rotate_if_full(size_t incoming)
{
    struct stat status {};
    // A missing file needs no rotation; open creates it afterwards.
    if (stat(path.c_str(), &status) != 0) return;
    // The incoming line is counted: with a limit of 1048576, a 1048500-byte file and an 80-byte
    // line total 1048580, so the file is moved aside first.
    if (status.st_size + static_cast<int64_t>(incoming) <= max_bytes) return;
    std::rename(path.c_str(), (path + ".1").c_str());
}

bool admin_log::append(const admin_log_entry& entry)
{
    const std::string line = admin_log_line(entry);
    rotate_if_full(line.size());
    // O_APPEND and one write per line: a line is never split, and it is in the file (the
    // kernel's cache) once write returns, whatever happens to the process afterwards.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    bool written = false;
    if (file >= 0) {
        written = write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        // A failed close also makes the append report false, even after a full write.
        written = close(file) == 0 && written;
    }
    // The warning is printed only when a failure follows a success; the next successful write
    // clears failing again.
    if (!written && !failing) console_line("Could not write " + path + "; administrator actions go unrecorded.");
    failing = !written;
    return written;
}
