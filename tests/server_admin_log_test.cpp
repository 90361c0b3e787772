/*
 * Tests the server's administrator audit log in two ways: through a loopback server where a boss
 * and a guest type chat lines, and directly through admin_log and admin_log_line on hand-built
 * entries. The fixture sets a password, makes the boss an administrator and creates the log in a
 * scoped work directory. After each typed line the test reads the whole log back and checks how
 * many lines it holds and the shape of the last one. The file-level tests cover rotation to a ".1"
 * predecessor under a byte limit, the exact line format with its escaping, and a single console
 * warning when the file cannot be written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "net/admin_log.h"
#include "net/client.h"
#include "net/server_admin.h"
#include "support/test_client.h"

namespace {

// getline splits on '\n', so a trailing newline adds no empty last line and empty text gives no
// lines; the tests count log lines this way.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// An administrator ("boss") and a guest over loopback, with a password of the test's own.
class admin_log_trail : public quiet_server_test {
protected:
    // The password is also typed as a command argument and inside chat below, so the final search
    // of the whole log checks that it is masked wherever it appears.
    static constexpr const char* PASSWORD = "pw-Zq7";
    scoped_work_dir work_dir;
    loopback_server server;
    engine_instance& engine = server.engine();
    std::unique_ptr<test_client> boss;
    std::unique_ptr<test_client> guest;

    void SetUp() override
    {
        quiet_server_test::SetUp();
        engine.admin_password = PASSWORD;
        boss = joined_client(server, "boss", false);
        // The quote and newline in this name test escaping: the expected line writes them as \"
        // and \x0A, so a name cannot break one log line into two.
        guest = joined_client(server, "gu\"est\n", false);
        // Admin is set directly on the server's record instead of through /admin, so the boss
        // needs no password and the log is still empty when each test starts.
        engine.get_client_by_id(boss->id())->admin = true;
    }

    void say(test_client& speaker, const std::wstring& line)
    {
        speaker.send(chat_to_server_message{line});
        // Pumping gives the server time to receive and handle the chat, so its log line exists
        // before the caller reads the file.
        speaker.pump(40);
    }

    // Read afresh at each call, so a test can compare the line count before and after each typed
    // line.
    std::string log() const { return read_file(work_dir.path() / SERVER_ADMIN_LOG_FILE); }
};

// When command is null, outcome is null too and the case must leave the log unchanged.
struct logged_case {
    bool by_boss;
    const wchar_t* line; // what the player typed
    const char* command; // as the log shows it, or nothing when it is no administrator action
    const char* outcome;
};

} // namespace

TEST_F(admin_log_trail, EveryAdministratorCommandLeavesOneLineWithoutThePassword)
{
    // Cases run in order on one server and their lines accumulate. After /admin every argument is
    // masked whatever it is, while "/set speed pw-Zq7" masks only the argument equal to the
    // password; "/set   clock\t90" shows runs of spaces and tabs logged as single spaces.
    const logged_case cases[] = {
        {false, L"/admin wrong-guess", "admin <password>", "Invalid Password"},
        {false, L"/pause", "pause", "Access Denied [pause]"},
        {false, L"/kick 1", "kick 1", "Access Denied [kick]"},
        {false, L"/admin pw-Zq7 and more", "admin <password> <password> <password>", "Admin"},
        {false, L"/admin", "admin", "no reply"},
        {true, L"/pause", "pause", "Paused Game"},
        {true, L"/set   clock\t90", "set clock 90", "Set Clock"},
        {true, L"/set speed pw-Zq7", "set speed <password>", "Unknown Variable for Set [set speed]"},
        {true, L"/set clock", "set clock", "no reply"},
        {true, L"/load_mod nothing_here", "load_mod nothing_here",
         "Load Mod Error: \\\"nothing_here\\\" doesn't exist."},
        {true, L"/kick 999", "kick 999", "Unknown Client [999]"},
        {true, L"/collisions tool_player", "collisions tool_player", "Set Tool / Player Collisions ON"},
        // Not administrator actions: chat, and commands nobody has.
        {true, L"hello pw-Zq7", nullptr, nullptr},
        {false, L"/pauze", nullptr, nullptr},
    };
    // Rises only for cases with a command, so a chat line or an unknown command that wrote a line
    // would fail the count.
    size_t expected_lines = 0;
    for (const logged_case& c : cases) {
        SCOPED_TRACE(std::string(c.command ? c.command : "(not logged)"));
        test_client& speaker = c.by_boss ? *boss : *guest;
        say(speaker, c.line);
        const std::vector<std::string> lines = lines_of(log());
        if (!c.command) {
            EXPECT_EQ(lines.size(), expected_lines);
            continue;
        }
        // Stopping here matters: matching the last line means nothing if no line, or two, were
        // added.
        ASSERT_EQ(lines.size(), ++expected_lines) << log();
        // The expected guest name doubles the C++ escapes: the log holds name="gu\"est\x0A".
        const std::string who = c.by_boss ? "client=" + std::to_string(boss->id()) + " name=\"boss\""
                                          : "client=" + std::to_string(guest->id()) + " name=\"gu\\\"est\\x0A\"";
        // An ISO-8601 UTC time with milliseconds, the loopback address with any port, then client
        // and name. regex_replace puts a backslash before every regex metacharacter in who, so the
        // quote, backslashes and dots match literally. The two groups capture command and outcome.
        const std::regex shape("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z 127\\.0\\.0\\.1:\\d+ " +
                               std::regex_replace(who, std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)") +
                               " command=\"(.*)\" outcome=\"(.*)\"");
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines.back(), parts, shape)) << lines.back();
        EXPECT_EQ(parts[1], c.command);
        EXPECT_EQ(parts[2], c.outcome);
    }
    // Searched over the whole log after all cases, so the password leaking into any field of any
    // line fails.
    EXPECT_EQ(log().find(PASSWORD), std::string::npos) << log();
    EXPECT_EQ(log().find("wrong-guess"), std::string::npos) << "a wrong password is often one typo from the right one";
}

TEST_F(admin_log_trail, LockoutIsNamedWhereTheReplyCannotTellIt)
{
    // Exactly the limit of wrong passwords; the right one that follows must still be refused.
    for (int i = 0; i < ADMIN_MAXIMUM_FAILED_ATTEMPTS; ++i) say(*guest, L"/admin guess");
    say(*guest, L"/admin pw-Zq7");
    const std::vector<std::string> lines = lines_of(log());
    // One line per attempt, the refused right password included, hence the limit plus one.
    ASSERT_EQ(lines.size(), static_cast<size_t>(ADMIN_MAXIMUM_FAILED_ATTEMPTS) + 1);
    // Lines are 0-based: index limit-2 is the last wrong attempt before the limit, and index
    // limit-1 is the attempt that reaches it and names the lockout.
    EXPECT_NE(lines[ADMIN_MAXIMUM_FAILED_ATTEMPTS - 2].find("outcome=\"Invalid Password\""), std::string::npos);
    EXPECT_NE(lines[ADMIN_MAXIMUM_FAILED_ATTEMPTS - 1].find(
                  "outcome=\"Invalid Password (too many wrong passwords, locked out)\""),
              std::string::npos)
        << lines[ADMIN_MAXIMUM_FAILED_ATTEMPTS - 1];
    EXPECT_NE(lines.back().find("outcome=\"Invalid Password (locked out, password not compared)\""), std::string::npos)
        << lines.back();
}

TEST_F(admin_log_trail, FileIsCreatedForItsOwnerOnlyAndAppendedAfterwards)
{
    say(*boss, L"/pause");
    struct stat status {};
    ASSERT_EQ(stat((work_dir.path() / SERVER_ADMIN_LOG_FILE).c_str(), &status), 0);
    // Only permission bits are compared: 0600 gives the owner read and write, and nothing to group
    // or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A restarted server adds to what the previous one wrote.
    {
        // A line written from outside, standing for an earlier run. It must land between the two
        // command lines, so the server's next write goes to the file's current end.
        std::ofstream earlier(work_dir.path() / SERVER_ADMIN_LOG_FILE, std::ios::app);
        earlier << "an earlier run\n";
    }
    say(*boss, L"/resume");
    const std::vector<std::string> lines = lines_of(log());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("command=\"pause\""), std::string::npos);
    EXPECT_EQ(lines[1], "an earlier run");
    EXPECT_NE(lines[2].find("command=\"resume\""), std::string::npos);
}

// The file and its one rotated predecessor stay under twice the limit, however many lines.
TEST(admin_log_file, RotationBoundsTheDiskItTakes)
{
    scoped_work_dir dir;
    // The second argument is the byte limit each file must stay under, as the checks below show.
    admin_log trail("audit.log", 1000);
    admin_log_entry entry;
    entry.name = "flooder";
    entry.command = L"pause";
    entry.outcome = L"Access Denied [pause]";
    // Measured before any client_id below is set. Ids up to 199 can lengthen a line by up to two
    // digits, which the bound at 164 allows for.
    const size_t line_size = admin_log_line(entry).size();
    for (int i = 0; i < 200; ++i) {
        entry.client_id = i;
        ASSERT_TRUE(trail.append(entry));
        EXPECT_LE(std::filesystem::file_size("audit.log"), 1000u);
    }
    ASSERT_TRUE(std::filesystem::exists("audit.log.1"));
    EXPECT_LE(std::filesystem::file_size("audit.log.1"), 1000u);
    // A rotated file must have been full: it holds over 1000 minus one line, so one more line
    // would have passed the limit.
    EXPECT_GT(std::filesystem::file_size("audit.log.1"), 1000u - line_size - 2) << "a file is filled before it rotates";
    // The newest line is the last one of the current file; nothing is lost between the two.
    const std::vector<std::string> current = lines_of(read_file("audit.log"));
    const std::vector<std::string> previous = lines_of(read_file("audit.log.1"));
    // The trailing space keeps client=19 from matching client=199.
    EXPECT_NE(current.back().find("client=199 "), std::string::npos);
    // The current file holds the newest current.size() entries, so the rotated one ends just
    // before them. For example, 8 current lines means it must end with client=191.
    EXPECT_NE(previous.back().find("client=" + std::to_string(199 - current.size()) + " "), std::string::npos);
}

TEST(admin_log_file, LineFormat)
{
    struct format_case {
        int64_t utc_ms;
        const char* name;
        const wchar_t* command;
        const char* line;
    };
    const format_case cases[] = {
        {0, "boss", L"pause", "1970-01-01T00:00:00.000Z - client=7 name=\"boss\" command=\"pause\" outcome=\"ok\"\n"},
        // A leap day, and the milliseconds kept with their leading zeros.
        {951782400007, "a\\b", L"say",
         "2000-02-29T00:00:00.007Z - client=7 name=\"a\\\\b\" command=\"say\" outcome=\"ok\"\n"},
        // Bytes of a name and wide characters of a command can forge nothing.
        {1000, "\xE9\r", L"x\u20AC\"",
         "1970-01-01T00:00:01.000Z - client=7 name=\"\\xE9\\x0D\" command=\"x\\u20AC\\\"\" outcome=\"ok\"\n"},
    };
    for (const format_case& c : cases) {
        admin_log_entry entry;
        entry.utc_ms = c.utc_ms;
        entry.client_id = 7;
        entry.name = c.name;
        entry.command = c.command;
        entry.outcome = L"ok";
        // The returned line includes its trailing newline.
        EXPECT_EQ(admin_log_line(entry), c.line);
    }
}

TEST(admin_log_file, UnwritableFileIsNamedOnceOnTheConsole)
{
    scoped_work_dir dir;
    std::filesystem::create_directory("blocked.log"); // a directory cannot be opened for writing
    admin_log trail("blocked.log");
    captured_console out;
    // Both appends fail and return false, yet the console must hold the warning only once.
    EXPECT_FALSE(trail.append(admin_log_entry{}));
    EXPECT_FALSE(trail.append(admin_log_entry{}));
    const std::string text = out.take();
    EXPECT_EQ(text, "Could not write blocked.log; administrator actions go unrecorded.\n");
}
