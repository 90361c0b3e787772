#include <INIReader.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "common/console.h"
#include "common/regular_file.h"
#include "scripting/scripting_instance.h"

namespace {

constexpr const char* CONFIG_FILE = "config.ini";
constexpr int32_t DEFAULT_TICK_RATE = 30;
constexpr int32_t DEFAULT_PORT = 27586;
constexpr const char* DEFAULT_MOD = "default";
// Far beyond any real settings file; a larger one is not read at all.
constexpr size_t MAX_CONFIG_BYTES = 1024 * 1024;

float read_real(const INIReader& reader, const char* section, const char* key, double fallback)
{
    return static_cast<float>(reader.GetReal(section, key, fallback));
}

int read_int(const INIReader& reader, const char* section, const char* key, long fallback)
{
    return static_cast<int>(reader.GetInteger(section, key, fallback));
}

// The engine keeps the rate in 8 bits and divides 1000 by it, so only 1 to 255 mean
// anything. A rate outside that range in the file falls back to the default, with a
// line that tells the operator why.
int32_t checked_tick_rate(long value)
{
    if (value >= 1 && value <= 255) return static_cast<int32_t>(value);
    console_line("Invalid tick_rate " + std::to_string(value) + " in 'config.ini', using " +
                 std::to_string(DEFAULT_TICK_RATE));
    return DEFAULT_TICK_RATE;
}

// A UDP port is 1 to 65535; anything else would be cut to 16 bits by the host and the
// server would listen somewhere the console never named.
int32_t checked_port(long value)
{
    if (value >= 1 && value <= 65535) return static_cast<int32_t>(value);
    console_line("Invalid port " + std::to_string(value) + " in 'config.ini', using " + std::to_string(DEFAULT_PORT));
    return DEFAULT_PORT;
}

// The optional mod key names a folder under data/mods/. A name that could reach outside
// it is refused like a missing mod: the default mod is started.
std::string checked_mod(const std::string& value)
{
    if (is_plain_mod_name(value)) return value;
    console_line("Invalid mod '" + value + "' in 'config.ini', using " + DEFAULT_MOD);
    return DEFAULT_MOD;
}

// Optional keys of [server] that bound what one client may cost (net/server_limits.h).
// They are read when present and never written into a fresh file. A value outside its
// range falls back to the default, with a line that says so.
struct limit_key {
    const char* key;
    int32_t server_limits::*field;
    long minimum;
    long maximum;
};

constexpr limit_key LIMIT_KEYS[] = {
    {"max_chat_bytes", &server_limits::max_chat_bytes, 1, 65536},
    {"max_name_bytes", &server_limits::max_name_bytes, 1, 1024},
    {"chat_burst", &server_limits::chat_burst, 1, 1000},
    {"chat_lines_per_minute", &server_limits::chat_lines_per_minute, 0, 60000},
    {"max_connections_per_address", &server_limits::max_connections_per_address, 1, 32},
};

server_limits read_limits(const INIReader& reader)
{
    server_limits limits;
    for (const limit_key& row : LIMIT_KEYS) {
        const long fallback = limits.*row.field;
        const long value = reader.GetInteger("server", row.key, fallback);
        if (value >= row.minimum && value <= row.maximum) {
            limits.*row.field = static_cast<int32_t>(value);
            continue;
        }
        console_line(std::string("Invalid ") + row.key + " " + std::to_string(value) + " in 'config.ini', using " +
                     std::to_string(fallback));
    }
    return limits;
}

// metrics_port: 0 (or no key) leaves the endpoint off; anything but a port number too, with
// a line that says so.
int32_t checked_metrics_port(const INIReader& reader)
{
    const long value = reader.GetInteger("server", "metrics_port", 0);
    if (value >= 0 && value <= 65535) return static_cast<int32_t>(value);
    console_line("Invalid metrics_port " + reader.Get("server", "metrics_port", "") + " in 'config.ini', metrics off");
    return 0;
}

// A script time limit: milliseconds, 0 for none. A negative value falls back to the
// default with a line naming the key.
int32_t read_script_limit(const INIReader& reader, const char* key, int32_t fallback)
{
    long value = reader.GetInteger("server", key, fallback);
    if (value >= 0 && value <= INT32_MAX) return static_cast<int32_t>(value);
    console_line(std::string("Invalid ") + key + " " + std::to_string(value) + " in 'config.ini', using " +
                 std::to_string(fallback));
    return fallback;
}

} // namespace

void game_instance::read_configuration(const INIReader& reader)
{
    volume_master = read_real(reader, "sound", "volume_master", 1.0);
    volume_atmosphere = read_real(reader, "sound", "volume_atmosphere", 1.0);
    volume_objects = read_real(reader, "sound", "volume_objects", 1.0);
    volume_arena_sounds = read_real(reader, "sound", "volume_arena_sounds", 1.0);
    volume_menu_music = read_real(reader, "sound", "volume_menu_music", 1.0);
    volume_arena_music = read_real(reader, "sound", "volume_arena_music", 1.0);
    volume_gui = read_real(reader, "sound", "volume_gui", 1.0);

    graphics->width = read_int(reader, "graphics", "width", 1024);
    graphics->height = read_int(reader, "graphics", "height", 768);
    graphics->depth = read_int(reader, "graphics", "depth", 1024);
    graphics->rate = read_int(reader, "graphics", "rate", 60);
    graphics->fullscreen = read_int(reader, "graphics", "fullscreen", 0);
    graphics->vsync = read_int(reader, "graphics", "vsync", 0);
    colorblind = read_int(reader, "graphics", "colorblind", 0);

    player_name = reader.GetString("player", "name", "Gamer");
    fov = static_cast<float>(read_int(reader, "display", "fov", 105));
    map_scale = read_real(reader, "display", "map_scale", 0.25);
    map_opacity = read_real(reader, "display", "map_opacity", 0.2);
    mouse_sensitivity = read_real(reader, "controls", "mouse_sensitivity", 1.0);
    handedness = read_int(reader, "controls", "handedness", 1);

    if (network_type == 0) {
        server_name = reader.GetString("server", "name", "Untitled Server");
        motd = reader.GetString("server", "motd", "Welcome to Untitled Server");
        port = checked_port(reader.GetInteger("server", "port", DEFAULT_PORT));
        tick_rate = checked_tick_rate(reader.GetInteger("server", "tick_rate", DEFAULT_TICK_RATE));
        password = reader.GetString("server", "password", DEFAULT_ADMIN_PASSWORD);
        mod_name = checked_mod(reader.GetString("server", "mod", DEFAULT_MOD));
        limits = read_limits(reader);
        metrics_port = checked_metrics_port(reader);
        metrics_address = reader.GetString("server", "metrics_address", DEFAULT_METRICS_ADDRESS);
        // Optional keys, absent from the file the server writes.
        script_lifecycle_limit_ms = read_script_limit(reader, "script_lifecycle_limit_ms", SCRIPT_CALL_TIME_LIMIT_MS);
        script_pass_budget_ms = read_script_limit(reader, "script_pass_budget_ms", SCRIPT_PASS_BUDGET_MS);
    } else if (network_type == 1) {
        server_ip = reader.GetString("client", "server_ip", "localhost");
        port = read_int(reader, "client", "server_port", 27586);
    }
}

// Defaults are written only where no file exists: a stored file that cannot be read (its
// mode, its owner, a directory in its place) is reported and left alone, and start-up
// stops, since running on defaults would open the server with the public admin password.
bool game_instance::initialize_configuration()
{
    // A file that can be neither read nor created would make the recovery below repeat
    // forever; after one failed retry the server continues with the values in memory.
    for (int attempt = 0; attempt < 2; ++attempt) {
        console_line("Loading Configuration...");
        const regular_file stored = read_regular_file(CONFIG_FILE, MAX_CONFIG_BYTES);
        if (stored.status == regular_file_status::read) {
            INIReader reader(stored.text.data(), stored.text.size());
            read_configuration(reader);
            console_line("Configuration Loaded!");
            return true;
        }
        if (stored.status != regular_file_status::missing) {
            console_line("Can't read 'config.ini' (" + regular_file_problem(stored, MAX_CONFIG_BYTES) +
                         "): fix or remove it; the server does not start on default settings");
            return false;
        }
        console_line("Can't Load 'config.ini'");
        if (attempt == 0) create_configuration();
    }
    console_line("Can't create 'config.ini', continuing with default settings");
    return true;
}

bool game_instance::create_configuration()
{
    // Exclusive: a file that appeared meanwhile is never truncated.
    return write_configuration(open(CONFIG_FILE, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

bool game_instance::save_configuration()
{
    return write_configuration(open(CONFIG_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

bool game_instance::write_configuration(int descriptor)
{
    if (descriptor < 0) return false;
    // The file holds the administrator password: readable by its owner only, whatever the
    // umask, and made so again when the file was already there.
    fchmod(descriptor, 0600);
    std::FILE* file = fdopen(descriptor, "w");
    if (!file) {
        close(descriptor);
        return false;
    }
    std::fprintf(file, "[player]\nname=%s\n\n", player_name.c_str());
    std::fprintf(file, "[controls]\nmouse_sensitivity=%f\nhandedness=%d\n\n", mouse_sensitivity, handedness);
    std::fprintf(file, "[display]\nfov=%f\nmap_scale=%f\nmap_opacity=%f\n\n", fov, map_scale, map_opacity);
    std::fprintf(file, "[graphics]\nwidth=%d\nheight=%d\ndepth=%d\nrate=%d\nfullscreen=%d\ncolorblind=%d\n\n",
                 graphics->width, graphics->height, graphics->depth, graphics->rate, graphics->fullscreen,
                 colorblind);
    std::fprintf(file,
                 "[sound]\nvolume_master=%f\nvolume_atmosphere=%f\nvolume_objects=%f\nvolume_arena_sounds=%f\n"
                 "volume_menu_music=%f\nvolume_arena_music=%f\nvolume_gui=%f\n\n",
                 volume_master, volume_atmosphere, volume_objects, volume_arena_sounds, volume_menu_music,
                 volume_arena_music, volume_gui);
    std::fprintf(file, "[client]\nserver_ip=%s\nserver_port=%d\n\n", server_ip.c_str(), port);
    std::fprintf(file, "[server]\nname=%s\nmotd=%s\nport=%d\ntick_rate=%d\npassword=%s\n", server_name.c_str(),
                 motd.c_str(), port, tick_rate, password.c_str());
    bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

void game_instance::warn_about_default_password() const
{
    if (password != DEFAULT_ADMIN_PASSWORD) return;
    console_line("Warning: the administrator password is the built-in default, which anybody can look up; "
                 "set your own as password= in the [server] section of config.ini.");
}
