#pragma once
#include <cstdint>
#include <string>

// The audit trail of administrator actions. Command replies go to the players and the
// console shows nothing of them, so without this file a pause, a kick or a run of wrong
// passwords leaves no trace. One line per command that needs the administrator right, or
// grants it, whoever gave it and whatever came of it:
//
//   2026-12-13T05:50:34.123Z 10.0.0.7:51234 client=3 name="boss" command="kick 4" outcome="Kicked guest"
//
// The time is UTC (ISO 8601), text fields are quoted with `"`, `\`, control and non-ASCII
// characters escaped (\", \\, \xNN, \uNNNN), so a player's name cannot forge a line.
// Password values are never written: the admin command's argument shows as <password>.
inline constexpr const char* SERVER_ADMIN_LOG_FILE = "admin.log";
// A line that would take the file past this size first turns admin.log into admin.log.1
// (replacing the previous one): the trail takes at most twice this much disk, whoever
// floods it with refused commands.
inline constexpr int64_t ADMIN_LOG_MAX_BYTES = 1024 * 1024;

struct admin_log_entry {
    int64_t utc_ms = 0;
    std::string address = "-"; // "a.b.c.d:port" of the sender's connection
    int32_t client_id = 0;
    std::string name;     // the client's name, its bytes as they came
    std::wstring command; // the command line without its "/", password already hidden
    std::wstring outcome; // the reply after the sender's name, or what happened instead
};

// "2026-12-13T05:50:34.123Z".
std::string iso8601_utc(int64_t utc_ms);
std::string admin_log_line(const admin_log_entry& entry);

// Appends lines to one file, each written and flushed whole with a single write, the
// file created readable by its owner only. A failure is named on the console once, and
// again only after a write has succeeded in between.
class admin_log {
public:
    explicit admin_log(std::string path = SERVER_ADMIN_LOG_FILE, int64_t max_bytes = ADMIN_LOG_MAX_BYTES);

    bool append(const admin_log_entry& entry);

private:
    void rotate_if_full(size_t incoming);

    std::string path;
    int64_t max_bytes;
    bool failing = false;
};
