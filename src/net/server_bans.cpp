#include "net/server_bans.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "common/console.h"
#include "common/regular_file.h"

namespace {

// Millions of lines; a larger file is no ban list this server wrote.
constexpr size_t MAX_BANS_FILE_BYTES = 64 * 1024 * 1024;

// The shortest line that holds an address, "1.2.3.4" and its line end.
constexpr size_t MIN_LINE_BYTES = 8;

void trim_line_end(std::string_view& line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
}

// A dotted IPv4 address and nothing else; longer lines are no address.
bool parse_address(std::string_view line, in_addr& parsed)
{
    char text[INET_ADDRSTRLEN] = {};
    if (line.size() >= sizeof(text)) return false;
    line.copy(text, line.size());
    return inet_pton(AF_INET, text, &parsed) == 1;
}

bool write_all(int fd, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// The file's contents on disk before it is renamed into place: a power loss then leaves
// either the old list or the new one, never an empty file under the list's name.
bool write_synced(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The rename itself lives in the directory; syncing it makes the new name durable.
bool sync_directory_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::vector<uint32_t> load_bans(const std::string& path)
{
    std::vector<uint32_t> hosts;
    const regular_file file = read_regular_file(path, MAX_BANS_FILE_BYTES);
    if (file.status != regular_file_status::read) {
        if (file.status != regular_file_status::missing)
            console_line("Can't read '" + path + "' (" + regular_file_problem(file, MAX_BANS_FILE_BYTES) +
                         "), no address is banned");
        return hosts;
    }
    // Duplicates are dropped through a set, so loading stays linear in the list's length.
    std::unordered_set<uint32_t> seen;
    seen.reserve(file.text.size() / MIN_LINE_BYTES);
    size_t start = 0;
    while (start < file.text.size()) {
        size_t end = file.text.find('\n', start);
        if (end == std::string::npos) end = file.text.size();
        std::string_view line(file.text.data() + start, end - start);
        start = end + 1;
        trim_line_end(line);
        in_addr parsed{};
        if (parse_address(line, parsed) && seen.insert(parsed.s_addr).second) hosts.push_back(parsed.s_addr);
    }
    return hosts;
}

bool save_bans(const std::string& path, const std::vector<uint32_t>& hosts)
{
    // A stored list that cannot be read (no permission, not a regular file) was never
    // loaded: replacing it would silently drop every ban in it.
    const regular_file stored = read_regular_file(path, MAX_BANS_FILE_BYTES);
    if (stored.status != regular_file_status::read && stored.status != regular_file_status::missing) return false;
    std::string text;
    text.reserve(hosts.size() * 16);
    for (uint32_t host : hosts) text += dotted_address(host) + '\n';
    const std::string temporary = path + ".tmp";
    if (!write_synced(temporary, text)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return sync_directory_of(path);
}

bool is_banned(const std::vector<uint32_t>& hosts, uint32_t host)
{
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

std::string dotted_address(uint32_t host)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = host;
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}
