/*
 * Tests how game_instance loads and saves config.ini, driven through config_game in a scratch
 * working directory that each case fills by hand before load(). Most checks read three things
 * back: the instance's fields, the console text load() returns, and the file itself, with its
 * bytes, type and permission bits. A missing file is written from defaults and then read again. A
 * file that exists but can't be read stops loading and is left untouched. A value out of range
 * falls back and prints a line. unprivileged_file_access makes the permission cases behave the
 * same under root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "app/settings.h"
#include "common/console.h"
#include "support/test_game.h"

namespace {

// The exact bytes a fresh start writes: floats with six decimals, sections in this order, and no
// optional keys such as mod, the script limits or the client limits. Both the fresh-start test and
// the permission test compare against it byte for byte.
const char* DEFAULT_CONFIG =
    "[player]\nname=Player\n\n"
    "[controls]\nmouse_sensitivity=1.000000\nhandedness=-1\n\n"
    "[display]\nfov=105.000000\nmap_scale=0.250000\nmap_opacity=0.200000\n\n"
    "[graphics]\nwidth=1024\nheight=768\ndepth=16\nrate=60\nfullscreen=0\ncolorblind=0\n\n"
    "[sound]\nvolume_master=1.000000\nvolume_atmosphere=1.000000\nvolume_objects=1.000000\n"
    "volume_arena_sounds=1.000000\nvolume_menu_music=1.000000\nvolume_arena_music=1.000000\n"
    "volume_gui=1.000000\n\n"
    "[client]\nserver_ip=localhost\nserver_port=27586\n\n"
    "[server]\nname=Untitled Server\nmotd=Welcome to untitled server\nport=27586\ntick_rate=30\n"
    "password=80417\n";

// Root reads files whatever their mode; while it lives, a root test process acts as an
// ordinary user for file access, so a mode that forbids reading really does.
class unprivileged_file_access {
public:
    unprivileged_file_access()
    {
        // Only a root process changes its effective uid; dropped records whether the switch
        // worked, so the destructor restores only what was changed.
        if (::geteuid() == 0) dropped = ::seteuid(NOBODY) == 0;
    }
    ~unprivileged_file_access()
    {
        if (dropped) {
            // The real uid stays root, so switching the effective uid back to 0 is allowed; a
            // failure is still reported through the test.
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // Not copyable, so only one object can switch the uid back.
    unprivileged_file_access(const unprivileged_file_access&) = delete;
    unprivileged_file_access& operator=(const unprivileged_file_access&) = delete;

private:
    static constexpr uid_t NOBODY = 65534;
    bool dropped = false;
};

} // namespace

TEST(config, FreshStartWritesDefaultsAndReadsThemBack)
{
    scoped_work_dir dir;
    config_game g;
    // The first attempt finds no file, so defaults are written and a second attempt loads them,
    // which gives two Loading lines.
    EXPECT_EQ(g.load(), "Loading Configuration...\nCan't Load 'config.ini'\n"
                        "Loading Configuration...\nConfiguration Loaded!\n");
    // Optional keys (the mod, say) keep their defaults and are never written.
    EXPECT_EQ(read_file(dir.path() / "config.ini"), DEFAULT_CONFIG);
    EXPECT_EQ(g.instance.mod_name, "default");
    EXPECT_EQ(g.instance.port, 27586);
    EXPECT_EQ(g.instance.tick_rate, 30);
    // The read defaults differ from the constructor's in two keys: both are written, so
    // what is read back is what was written.
    EXPECT_EQ(g.instance.motd, "Welcome to untitled server");
    EXPECT_EQ(g.instance.password, "80417");
}

// The README's tables of [server] keys are rendered from the settings rows: a key added,
// renamed or given another default there must be documented the same way.
TEST(config, ReadmeTablesComeFromTheSettings)
{
    const std::string readme = read_file(source_dir() / "README.md");
    for (settings_doc table : {settings_doc::server_keys, settings_doc::client_cost_keys}) {
        const std::string rendered = settings_markdown(table);
        // The rendered text must start after a blank line and end at a line end; any row, cell or
        // spacing that differs inside it makes the find fail.
        EXPECT_NE(readme.find("\n\n" + rendered + "\n"), std::string::npos)
            << "README.md should hold this table, whole and unchanged:\n"
            << rendered;
    }
}

TEST(config, ValuesFromFile)
{
    struct config_case {
        const char* name;
        const char* file;
        int32_t port;
        int32_t tick_rate;
        float fov;
        const char* server_name;
        const char* motd;
    };
    // Port is kept only in 1..65535 and tick_rate only in 1..255, hex included: 0x6BC2 is 27586
    // and 0x6978 is 27000, while 0x10000 is 65536 and falls back. A present file without motd gets
    // the capitalised read default, not the lower-case motd a fresh file holds.
    const config_case cases[] = {
        {"section and key ignore case", "[SERVER]\nPort=27000\n", 27000, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"hexadecimal port", "[server]\nport=0x6BC2\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"non-numeric port takes the default", "[server]\nport=abc\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"fov is read as an integer", "[display]\nfov=90.7\n", 27586, 30, 90, "Untitled Server",
         "Welcome to Untitled Server"},
        {"only a tick rate", "[server]\ntick_rate=60\n", 27586, 60, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"malformed lines are skipped", "[server]\nthis is not a key\nname=Rink\n[broken\nmotd=Hi\n", 27586, 30, 105,
         "Rink", "Hi"},
        {"tick rate 0 falls back", "[server]\ntick_rate=0\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"tick rate above 255 falls back", "[server]\ntick_rate=300\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"tick rate 255 is kept", "[server]\ntick_rate=255\n", 27586, 255, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"port above 65535 falls back", "[server]\nport=70000\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"negative port falls back", "[server]\nport=-1\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"port 0 falls back", "[server]\nport=0\n", 27586, 30, 105, "Untitled Server", "Welcome to Untitled Server"},
        {"port 1 is kept", "[server]\nport=1\n", 1, 30, 105, "Untitled Server", "Welcome to Untitled Server"},
        {"port 65535 is kept", "[server]\nport=65535\n", 65535, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"hexadecimal port other than the default", "[server]\nport=0x6978\n", 27000, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
        {"hexadecimal port out of range falls back", "[server]\nport=0x10000\n", 27586, 30, 105, "Untitled Server",
         "Welcome to Untitled Server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scoped_work_dir dir;
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before load() opens it.
        std::ofstream(dir.path() / "config.ini") << c.file;
        config_game g;
        std::string out = g.load();
        // The output must begin with the loading line; further lines, such as Invalid ones, may
        // come before Configuration Loaded.
        EXPECT_EQ(out.rfind("Loading Configuration...\n", 0), 0u);
        EXPECT_NE(out.find("Configuration Loaded!\n"), std::string::npos);
        EXPECT_EQ(g.instance.port, c.port);
        EXPECT_EQ(g.instance.tick_rate, c.tick_rate);
        EXPECT_EQ(g.instance.fov, c.fov);
        EXPECT_EQ(g.instance.server_name, c.server_name);
        EXPECT_EQ(g.instance.motd, c.motd);
    }
}

// A present file without a key gives that key its read default, which for a few keys is not
// what a new game holds; each kind of game reads only its own sections.
TEST(config, MissingKeysAndTheKindOfGame)
{
    struct kind_case {
        const char* what;
        int32_t network_type;
        const char* file;
        int32_t port;
        const char* server_ip;
        int32_t tick_rate;
    };
    // network_type 0, 1 and -1 are a server, a client and a local game, as the case names say;
    // only a server takes [server] keys and only a client takes [client] keys.
    const kind_case cases[] = {
        {"a server reads [server]", 0, "[server]\nport=27000\ntick_rate=60\n[client]\nserver_port=1\n", 27000,
         "localhost", 60},
        {"a client reads [client]", 1, "[server]\nport=27000\ntick_rate=60\n[client]\nserver_port=1\nserver_ip=rink\n",
         1, "rink", 30},
        {"a local game reads neither", -1, "[server]\nport=27000\n[client]\nserver_port=1\n", 27586, "localhost", 30},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.what);
        scoped_work_dir dir;
        std::ofstream(dir.path() / "config.ini") << c.file;
        config_game g;
        g.instance.network_type = c.network_type;
        g.load();
        EXPECT_EQ(g.instance.port, c.port);
        EXPECT_EQ(g.instance.server_ip, c.server_ip);
        EXPECT_EQ(g.instance.tick_rate, c.tick_rate);
        // Written by a fresh file as the first value, read as the second when missing.
        EXPECT_EQ(g.instance.player_name, "Gamer");
        EXPECT_EQ(g.instance.handedness, 1);
        // These read defaults differ from the values DEFAULT_CONFIG writes: name Player,
        // handedness -1, depth 16.
        EXPECT_EQ(g.instance.graphics->depth, 1024);
        EXPECT_EQ(g.instance.graphics->vsync, 0);
        // Only a server reads [server], where a missing motd takes the capitalised read default;
        // the others keep the constructor's lower-case motd.
        EXPECT_EQ(g.instance.motd, c.network_type == 0 ? "Welcome to Untitled Server" : "Welcome to untitled server");
    }
}

TEST(config, OutOfRangeValuesAreReported)
{
    // The refused value is printed as a number, so 0x10000 shows as 65536, and the fallback is
    // named; a mod naming a path outside is refused whole.
    const std::pair<const char*, const char*> cases[] = {
        {"[server]\ntick_rate=0\n", "Invalid tick_rate 0 in 'config.ini', using 30\n"},
        {"[server]\nport=70000\n", "Invalid port 70000 in 'config.ini', using 27586\n"},
        {"[server]\nport=-1\n", "Invalid port -1 in 'config.ini', using 27586\n"},
        {"[server]\nport=0x10000\n", "Invalid port 65536 in 'config.ini', using 27586\n"},
        {"[server]\nmod=../elsewhere\n", "Invalid mod '../elsewhere' in 'config.ini', using default\n"},
    };
    for (const auto& [file, line] : cases) {
        SCOPED_TRACE(file);
        scoped_work_dir dir;
        std::ofstream(dir.path() / "config.ini") << file;
        config_game g;
        EXPECT_NE(g.load().find(line), std::string::npos);
    }
}

TEST(config, ModKeyNamesTheStartingMod)
{
    // Section and key names ignore case; an empty mod or one with a slash falls back to default,
    // and a mod key under [client] is not read.
    const std::pair<const char*, const char*> cases[] = {
        {"[server]\nname=Rink\n", "default"},        {"[server]\nmod=league\n", "league"},
        {"[Server]\nMod=league\n", "league"},        {"[server]\nmod=\n", "default"},
        {"[server]\nmod=../elsewhere\n", "default"}, {"[server]\nmod=a/b\n", "default"},
        {"[client]\nmod=league\n", "default"},
    };
    for (const auto& [file, mod] : cases) {
        SCOPED_TRACE(file);
        scoped_work_dir dir;
        std::ofstream(dir.path() / "config.ini") << file;
        config_game g;
        g.load();
        EXPECT_EQ(g.instance.mod_name, mod);
    }
}

// A stored file that cannot be read is never replaced with defaults (they carry the public
// admin password): the problem is named, loading fails so the server does not start, and
// what is there stays exactly as it was.
TEST(config, UnreadableStoredFileIsLeftAloneAndStopsStartUp)
{
    // A password and port unlike the defaults would show if these contents were ever read or
    // rewritten.
    const std::string stored = "[server]\npassword=kept-secret\nport=27000\n";
    struct unreadable_case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* problem;
    };
    const unreadable_case cases[] = {
        {"no read permission",
         [&](const std::filesystem::path& file) {
             std::ofstream(file) << stored;
             // Write-only for the owner; with unprivileged_file_access even a root test process
             // gets Permission denied.
             std::filesystem::permissions(file, std::filesystem::perms::owner_write);
         },
         "Permission denied"},
        {"a directory", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         "not a regular file"},
        {"a FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         "not a regular file"},
        {"a link to itself",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink(file.filename(), file); },
         "Too many levels of symbolic links"},
        {"far too large",
         [&](const std::filesystem::path& file) {
             std::ofstream(file) << stored;
             // Grows the file to 2 MiB, past the bound of 1048576 bytes; the added bytes are
             // zeros.
             std::filesystem::resize_file(file, 2 * 1024 * 1024);
         },
         "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scoped_work_dir dir;
        const std::filesystem::path file = dir.path() / "config.ini";
        c.make(file);
        // symlink_status looks at the link itself, so the self-link case compares the link and not
        // a target it never reaches.
        const auto status_before = std::filesystem::symlink_status(file).type();
        config_game g;
        std::string out;
        {
            unprivileged_file_access as_user;
            out = g.load();
        }
        EXPECT_FALSE(g.loaded);
        EXPECT_EQ(out, std::string("Loading Configuration...\nCan't read 'config.ini' (") + c.problem +
                           "): fix or remove it; the server does not start on default settings\n");
        EXPECT_EQ(g.instance.password, "80417"); // nothing was read, nothing is used
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), status_before);
        if (status_before == std::filesystem::file_type::regular) {
            // Read permission is given back so the unchanged contents can be compared.
            std::filesystem::permissions(file,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            std::string expected = stored;
            // In the oversize case the expected text is the stored text padded with zeros to the
            // resized length.
            if (std::filesystem::file_size(file) > stored.size()) expected.resize(2 * 1024 * 1024, '\0');
            EXPECT_EQ(read_file(file), expected);
        }
        if (status_before == std::filesystem::file_type::directory) {
            // Nothing was written inside the directory that took the file's place.
            EXPECT_TRUE(std::filesystem::is_empty(file));
        }
    }
}

TEST(config, SaveThenReadKeepsEveryValueButFovFraction)
{
    scoped_work_dir dir;
    config_game first;
    first.instance.player_name = "Skater";
    first.instance.handedness = 1;
    // fov 90.5 comes back as 90 because fov is read as an integer.
    first.instance.fov = 90.5f;
    first.instance.map_scale = 0.5f;
    first.instance.volume_gui = 0.25f;
    first.instance.graphics->width = 1920;
    // vsync is not among the written keys, so it reads back as 0 whatever was set.
    first.instance.graphics->vsync = 1;
    first.instance.server_name = "Rink";
    first.instance.motd = "Hello";
    first.instance.port = 27000;
    first.instance.tick_rate = 60;
    first.instance.password = "secret";
    // The second game reads back what this save wrote into the same directory.
    ASSERT_TRUE(first.instance.save_configuration());

    config_game second;
    second.load();
    const game_instance& read = second.instance;
    EXPECT_EQ(read.player_name, "Skater");
    EXPECT_EQ(read.handedness, 1);
    EXPECT_EQ(read.fov, 90.0f);
    EXPECT_EQ(read.map_scale, 0.5f);
    EXPECT_EQ(read.volume_gui, 0.25f);
    EXPECT_EQ(read.graphics->width, 1920);
    EXPECT_EQ(read.graphics->vsync, 0);
    EXPECT_EQ(read.server_name, "Rink");
    EXPECT_EQ(read.motd, "Hello");
    EXPECT_EQ(read.port, 27000);
    EXPECT_EQ(read.tick_rate, 60);
    EXPECT_EQ(read.password, "secret");
}

TEST(config, UnwritableDirectoryContinuesOnceWithValuesInMemory)
{
    scoped_work_dir dir;
    // A link into a missing directory can be neither read nor created, even as root.
    std::filesystem::create_symlink(dir.path() / "missing" / "config.ini", dir.path() / "config.ini");
    config_game g;
    EXPECT_EQ(g.load(), "Loading Configuration...\nCan't Load 'config.ini'\n"
                        "Loading Configuration...\nCan't Load 'config.ini'\n"
                        "Can't create 'config.ini', continuing with default settings\n");
    EXPECT_EQ(g.instance.port, 27586);
    EXPECT_EQ(g.instance.tick_rate, 30);
}

// The file holds the administrator password: only its owner may read it, whatever the
// umask, and a save over a file others could read closes it too.
TEST(config, WrittenFileIsReadableByItsOwnerOnly)
{
    scoped_work_dir dir;
    // A umask of 0 leaves every requested bit in place, so the owner-only mode must come from the
    // code itself.
    const mode_t previous_umask = umask(0);
    config_game fresh;
    fresh.load();
    EXPECT_EQ(std::filesystem::status(dir.path() / "config.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Opening the file to everyone checks that a save narrows the mode again rather than keeping
    // the existing one.
    std::filesystem::permissions(dir.path() / "config.ini", std::filesystem::perms::all);
    EXPECT_TRUE(fresh.instance.save_configuration());
    // Restores the process umask for the tests that follow.
    umask(previous_umask);
    EXPECT_EQ(std::filesystem::status(dir.path() / "config.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(read_file(dir.path() / "config.ini"), DEFAULT_CONFIG) << "the bytes stay the same";
}

TEST(config, StartUpWarnsWhileThePasswordIsTheBuiltInOne)
{
    const std::string warning = "Warning: the administrator password is the built-in default, which anybody can "
                                "look up; set your own as password= in the [server] section of config.ini.\n";
    struct warning_case {
        const char* what;
        const char* file; // nothing: no config.ini, a fresh one is written
        int32_t network_type;
        bool warned;
    };
    // The warning follows the password in use after loading: the written default, the default kept
    // in the file and a missing key all leave 80417, while a password of one's own or a client
    // gives no warning.
    const warning_case cases[] = {
        {"first start writes the default", nullptr, 0, true},
        {"the default kept in the file", "[server]\npassword=80417\n", 0, true},
        {"no password key", "[server]\nport=27000\n", 0, true},
        {"a password of the operator's own", "[server]\npassword=80417x\n", 0, false},
        {"a client has no administrator password", nullptr, 1, false},
    };
    for (const warning_case& c : cases) {
        SCOPED_TRACE(c.what);
        scoped_work_dir dir;
        if (c.file) std::ofstream(dir.path() / "config.ini") << c.file;
        game_instance instance;
        instance.network_type = c.network_type;
        captured_console out;
        // startup() rather than load(), because the warning comes from start-up, after loading.
        instance.startup();
        const std::string text = out.take();
        EXPECT_EQ(text.find(warning) != std::string::npos, c.warned) << text;
        if (c.warned) {
            // The warning must follow at once the line that ends loading.
            EXPECT_NE(text.find("Configuration Loaded!\n" + warning), std::string::npos) << "right after loading";
        }
    }
}

// The script time limits are optional keys: read when present, never written.
TEST(config, ScriptLimitsAreOptionalKeys)
{
    // Defaults are 2000 and 50 ms; 0 is kept and turns a limit off, while a negative value is
    // refused with a line and the default is used.
    struct limit_case {
        const char* what;
        const char* file;
        int32_t lifecycle_ms;
        int32_t pass_ms;
        const char* line; // printed when a value is refused
    } cases[] = {
        {"absent", "[server]\nport=27586\n", 2000, 50, nullptr},
        {"both set", "[server]\nscript_lifecycle_limit_ms=5000\nscript_pass_budget_ms=20\n", 5000, 20, nullptr},
        {"0 switches a limit off", "[server]\nscript_lifecycle_limit_ms=0\nscript_pass_budget_ms=0\n", 0, 0, nullptr},
        {"negative falls back", "[server]\nscript_pass_budget_ms=-5\n", 2000, 50,
         "Invalid script_pass_budget_ms -5 in 'config.ini', using 50\n"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        scoped_work_dir dir;
        std::ofstream(dir.path() / "config.ini") << c.file;
        config_game g;
        std::string text = g.load();
        EXPECT_EQ(g.instance.script_lifecycle_limit_ms, c.lifecycle_ms);
        EXPECT_EQ(g.instance.script_pass_budget_ms, c.pass_ms);
        if (c.line) {
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
        }
        // The file is compared whole, so neither reading nor refusing adds the optional keys to
        // it.
        EXPECT_EQ(read_file(dir.path() / "config.ini"), c.file) << "the file is left as it was";
    }
}

// The optional keys that bound what one client may cost: defaults when absent (a fresh
// file never has them), the value when in range, the default and a line when not.
TEST(config, ClientLimitKeys)
{
    struct limit_case {
        const char* file;
        // A pointer to a server_limits member chooses which field each case checks, so one table
        // covers all of them.
        int32_t server_limits::*field;
        int32_t expected;
        const char* line; // printed when the value is refused
    };
    // The absent-key case expects whatever a default-constructed server_limits holds.
    const server_limits defaults;
    // The cases mark the ranges: max_connections_per_address 32 is kept and 33 refused for 4,
    // chat_lines_per_minute 0 is kept but -1 refused for 60, max_chat_bytes 0 is refused for 256,
    // and max_name_bytes 5000 is refused for 32.
    const limit_case cases[] = {
        {"[server]\n", &server_limits::max_chat_bytes, defaults.max_chat_bytes, nullptr},
        {"[server]\nmax_chat_bytes=100\n", &server_limits::max_chat_bytes, 100, nullptr},
        {"[server]\nmax_chat_bytes=0\n", &server_limits::max_chat_bytes, 256,
         "Invalid max_chat_bytes 0 in 'config.ini', using 256\n"},
        {"[server]\nmax_name_bytes=16\n", &server_limits::max_name_bytes, 16, nullptr},
        {"[server]\nmax_name_bytes=5000\n", &server_limits::max_name_bytes, 32,
         "Invalid max_name_bytes 5000 in 'config.ini', using 32\n"},
        {"[server]\nchat_burst=10\n", &server_limits::chat_burst, 10, nullptr},
        {"[server]\nchat_lines_per_minute=0\n", &server_limits::chat_lines_per_minute, 0, nullptr},
        {"[server]\nchat_lines_per_minute=-1\n", &server_limits::chat_lines_per_minute, 60,
         "Invalid chat_lines_per_minute -1 in 'config.ini', using 60\n"},
        {"[server]\nmax_connections_per_address=32\n", &server_limits::max_connections_per_address, 32, nullptr},
        {"[server]\nmax_connections_per_address=33\n", &server_limits::max_connections_per_address, 4,
         "Invalid max_connections_per_address 33 in 'config.ini', using 4\n"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.file);
        scoped_work_dir dir;
        std::ofstream(dir.path() / "config.ini") << c.file;
        config_game g;
        const std::string out = g.load();
        EXPECT_EQ(g.instance.limits.*c.field, c.expected);
        // An accepted value must print no Invalid line at all.
        if (c.line)
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("Invalid"), std::string::npos) << out;
    }
}
