/*
 * Keeps one constant table with a row for every config.ini key and drives defaults, reading,
 * writing and the README tables from it. Each row's field is a variant of member pointers, which
 * slot_of turns into a typed pointer on a game_instance: a game member, a member of its limits, or
 * a member of its graphics object. assign, read_setting and written_value fill or read values
 * through that pointer. read_settings keeps only the rows whose reader matches the game's
 * network_type, and refuses bad values with a console line and a fallback. settings_file_text and
 * settings_markdown walk the same rows in table order.
 */
#include "app/settings.h"

#include <INIReader.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "common/console.h"
#include "common/constants.h"
#include "scripting/scripting_instance.h"

namespace {

// Short aliases keep each row positional and readable; WRITTEN and OPTIONAL fill a row's written
// flag.
constexpr setting_type TEXT = setting_type::text;
constexpr setting_type INTEGER = setting_type::integer;
constexpr setting_type REAL = setting_type::real;
constexpr setting_type REAL_READ_AS_INTEGER = setting_type::real_read_as_integer;
constexpr setting_reader EVERY_GAME = setting_reader::every_game;
constexpr setting_reader SERVER = setting_reader::server;
constexpr setting_reader CLIENT = setting_reader::client;
constexpr bool WRITTEN = true;
constexpr bool OPTIONAL = false;
// Default-built limits: the client-cost rows take their initial numbers from its members, so the
// table's defaults match server_limits' own.
constexpr server_limits LIMITS;

// The number of a text value is never read, because the static_assert below ties text rows to
// string fields.
constexpr setting_value text_value(const char* text)
{
    return {text, 0};
}

// A null text is never read for number rows; assign and read_setting reach a text slot only on
// text rows.
constexpr setting_value number(double value)
{
    return {nullptr, value};
}

// Kind none: read_integer accepts whatever the reader returns.
constexpr setting_check unchecked()
{
    return {};
}

// The bounds are inclusive, since read_integer compares with >= and <=.
constexpr setting_check range(long minimum, long maximum)
{
    return {setting_check_kind::range, minimum, maximum};
}

// The rows, in the order of the written file. Keys of one section stay together: the
// writer starts a section where the section name changes. Only [server] keys print lines
// when refused, in the order of these rows.
constexpr setting SETTINGS[] = {
    {"player", "name", &game_instance::player_name, TEXT, text_value("Player"), WRITTEN, EVERY_GAME, unchecked(),
     "the player's name", text_value("Gamer")},

    {"controls", "mouse_sensitivity", &game_instance::mouse_sensitivity, REAL, number(1.0), WRITTEN, EVERY_GAME,
     unchecked(), "mouse speed factor"},
    {"controls", "handedness", &game_instance::handedness, INTEGER, number(-1), WRITTEN, EVERY_GAME, unchecked(),
     "side of the stick: 1 or -1", number(1)},

    {"display", "fov", &game_instance::fov, REAL_READ_AS_INTEGER, number(105), WRITTEN, EVERY_GAME, unchecked(),
     "field of view in degrees"},
    {"display", "map_scale", &game_instance::map_scale, REAL, number(0.25), WRITTEN, EVERY_GAME, unchecked(),
     "size of the rink map"},
    {"display", "map_opacity", &game_instance::map_opacity, REAL, number(0.2), WRITTEN, EVERY_GAME, unchecked(),
     "opacity of the rink map"},

    {"graphics", "width", &graphics_instance::width, INTEGER, number(1024), WRITTEN, EVERY_GAME, unchecked(),
     "window width in pixels"},
    {"graphics", "height", &graphics_instance::height, INTEGER, number(768), WRITTEN, EVERY_GAME, unchecked(),
     "window height in pixels"},
    {"graphics", "depth", &graphics_instance::depth, INTEGER, number(16), WRITTEN, EVERY_GAME, unchecked(),
     "colour depth in bits", number(1024)},
    {"graphics", "rate", &graphics_instance::rate, INTEGER, number(60), WRITTEN, EVERY_GAME, unchecked(),
     "refresh rate"},
    {"graphics", "fullscreen", &graphics_instance::fullscreen, INTEGER, number(0), WRITTEN, EVERY_GAME, unchecked(),
     "1 for full screen"},
    {"graphics", "vsync", &graphics_instance::vsync, INTEGER, number(0), OPTIONAL, EVERY_GAME, unchecked(),
     "1 to wait for the display's refresh"},
    {"graphics", "colorblind", &game_instance::colorblind, INTEGER, number(0), WRITTEN, EVERY_GAME, unchecked(),
     "1 for colours told apart without red and green"},

    {"sound", "volume_master", &game_instance::volume_master, REAL, number(1.0), WRITTEN, EVERY_GAME, unchecked(),
     "volume of everything"},
    {"sound", "volume_atmosphere", &game_instance::volume_atmosphere, REAL, number(1.0), WRITTEN, EVERY_GAME,
     unchecked(), "volume of the crowd"},
    {"sound", "volume_objects", &game_instance::volume_objects, REAL, number(1.0), WRITTEN, EVERY_GAME, unchecked(),
     "volume of skates, sticks and puck"},
    {"sound", "volume_arena_sounds", &game_instance::volume_arena_sounds, REAL, number(1.0), WRITTEN, EVERY_GAME,
     unchecked(), "volume of the arena's sounds"},
    {"sound", "volume_menu_music", &game_instance::volume_menu_music, REAL, number(1.0), WRITTEN, EVERY_GAME,
     unchecked(), "volume of the menu's music"},
    {"sound", "volume_arena_music", &game_instance::volume_arena_music, REAL, number(1.0), WRITTEN, EVERY_GAME,
     unchecked(), "volume of the arena's music"},
    {"sound", "volume_gui", &game_instance::volume_gui, REAL, number(1.0), WRITTEN, EVERY_GAME, unchecked(),
     "volume of the interface"},

    {"client", "server_ip", &game_instance::server_ip, TEXT, text_value("localhost"), WRITTEN, CLIENT, unchecked(),
     "the server a client dials"},
    // The same value as [server] port: a server writes its own port here.
    {"client", "server_port", &game_instance::port, INTEGER, number(27586), WRITTEN, CLIENT, unchecked(),
     "the UDP port a client dials"},

    {"server", "name", &game_instance::server_name, TEXT, text_value("Untitled Server"), WRITTEN, SERVER, unchecked(),
     "name shown to players"},
    {"server", "motd", &game_instance::motd, TEXT, text_value("Welcome to untitled server"), WRITTEN, SERVER,
     unchecked(), "message of the day sent to every joining player", text_value("Welcome to Untitled Server")},
    // A UDP port is 1 to 65535; anything else would be cut to 16 bits by the host and the
    // server would listen somewhere the console never named.
    {"server", "port", &game_instance::port, INTEGER, number(27586), WRITTEN, SERVER, range(1, 65535),
     "UDP port the server listens on, 1 to 65535 (other values fall back to 27586)"},
    // The engine keeps the rate in 8 bits and divides 1000 by it.
    {"server", "tick_rate", &game_instance::tick_rate, INTEGER, number(30), WRITTEN, SERVER, range(1, 255),
     "state broadcasts per second, 1 to 255 (other values fall back to 30)"},
    {"server", "password", &game_instance::password, TEXT, text_value(DEFAULT_ADMIN_PASSWORD), WRITTEN, SERVER,
     unchecked(), "administrator password for the `/admin` chat command — change it"},
    // A name that could reach outside data/mods/ is refused like a missing mod.
    {"server",
     "mod",
     &game_instance::mod_name,
     TEXT,
     text_value("default"),
     OPTIONAL,
     SERVER,
     {setting_check_kind::mod_name},
     "optional: the mod started with the server, a folder name under `data/mods/`; a missing mod falls back to the "
     "default mod, a name with `/`, `\\` or `..` is refused with a line and `default` is used"},
    // What one client may cost the server (net/server_limits.h says why each bound matters).
    {"server", "max_chat_bytes", &server_limits::max_chat_bytes, INTEGER, number(LIMITS.max_chat_bytes), OPTIONAL,
     SERVER, range(1, 65536),
     "longest chat line or command, in bytes of UTF-8; a longer line is cut at the last whole character that fits "
     "and the rest is dropped, before it is relayed or read as a command"},
    {"server", "max_name_bytes", &server_limits::max_name_bytes, INTEGER, number(LIMITS.max_name_bytes), OPTIONAL,
     SERVER, range(1, 1024),
     "longest player name, in bytes; a longer name is cut the same way when the player joins, and the cut name is "
     "the one shown everywhere"},
    {"server", "chat_burst", &server_limits::chat_burst, INTEGER, number(LIMITS.chat_burst), OPTIONAL, SERVER,
     range(1, 1000), "chat lines and commands a player may send at once"},
    {"server", "chat_lines_per_minute", &server_limits::chat_lines_per_minute, INTEGER,
     number(LIMITS.chat_lines_per_minute), OPTIONAL, SERVER, range(0, 60000),
     "lines and commands a player may send per minute after the burst; a line over the rate is dropped and only its "
     "sender gets the notice \"Slow down: chat line dropped.\" (once per run of dropped lines); 0 turns the limit "
     "off"},
    {"server", "max_connections_per_address", &server_limits::max_connections_per_address, INTEGER,
     number(LIMITS.max_connections_per_address), OPTIONAL, SERVER, range(1, 32),
     "connections one IPv4 address may hold at once, half-open ones included; further connection requests from it "
     "get no answer"},
    // The Prometheus endpoint (app/metrics_endpoint.h): port 0 leaves it off.
    {"server",
     "metrics_port",
     &game_instance::metrics_port,
     INTEGER,
     number(0),
     OPTIONAL,
     SERVER,
     {setting_check_kind::range_or_off, 0, 65535},
     "optional: TCP port of the Prometheus metrics endpoint (`GET /metrics`), 1 to 65535; absent or 0 leaves it "
     "off"},
    {"server", "metrics_address", &game_instance::metrics_address, TEXT, text_value("127.0.0.1"), OPTIONAL, SERVER,
     unchecked(),
     "optional: numeric IPv4 or IPv6 address the metrics endpoint listens on (`0.0.0.0` for every interface, as in "
     "a pod)"},
    // Milliseconds, 0 for none (scripting/script_time_limit.h).
    {"server", "script_lifecycle_limit_ms", &game_instance::script_lifecycle_limit_ms, INTEGER,
     number(SCRIPT_CALL_TIME_LIMIT_MS), OPTIONAL, SERVER, range(0, INT32_MAX),
     "optional: longest run of a mod's lifecycle call such as `_initialize()` (0: no limit)"},
    {"server", "script_pass_budget_ms", &game_instance::script_pass_budget_ms, INTEGER, number(SCRIPT_PASS_BUDGET_MS),
     OPTIONAL, SERVER, range(0, INT32_MAX),
     "optional: time all of a mod's calls during play may take in one processing pass (0: no limit)"},
};

// A row's type must suit the member that holds its value.
constexpr bool type_suits_field(const setting& row)
{
    // holds_alternative is constexpr, so this check runs over the table at compile time. An
    // integer row may use any of the int32_t game, int32_t limits or int graphics fields.
    const bool text_field = std::holds_alternative<std::string game_instance::*>(row.field);
    const bool real_field = std::holds_alternative<float game_instance::*>(row.field);
    switch (row.type) {
    case setting_type::text:
        return text_field;
    case setting_type::integer:
        return !text_field && !real_field;
    case setting_type::real:
    case setting_type::real_read_as_integer:
        return real_field;
    }
    // Reached only for a type outside the enum; a constexpr function still needs a return on every
    // path.
    return false;
}
// A row whose type does not suit its field stops the build, instead of making std::get throw
// bad_variant_access in read_setting.
static_assert(std::ranges::all_of(SETTINGS, type_suits_field));

// The game's own members are reached directly.
template <typename Game, typename T>
auto& member_of(Game& game, T game_instance::*member)
{
    return game.*member;
}

// Per-client limits are reached through the game's limits member.
template <typename Game>
auto& member_of(Game& game, int32_t server_limits::*member)
{
    return game.limits.*member;
}

// Display rows are reached through the game's graphics pointer, which must point to a live object
// whenever such a row is read or written.
template <typename Game>
int& member_of(Game& game, int graphics_instance::*member)
{
    return game.graphics->*member;
}

// Where a key's value lives in memory (Game: game_instance, const or not).
template <typename Game>
auto slot_of(const setting& row, Game& game)
{
    using slot = std::variant<decltype(&game.server_name), decltype(&game.port), decltype(&game.fov)>;
    // Five field kinds collapse into three pointer kinds: string, int32_t and float, each const
    // when Game is const. The int graphics members share the integer alternative; for example,
    // both port rows and width resolve to an integer pointer.
    return std::visit([&](auto member) -> slot { return &member_of(game, member); }, row.field);
}

// Used only for game defaults. The static_cast truncates toward zero, so initial 27586.0 stores
// 27586 in port.
void assign(const setting& row, game_instance& game, const setting_value& value)
{
    const auto slot = slot_of(row, game);
    if (auto* text_slot = std::get_if<std::string*>(&slot))
        **text_slot = value.text;
    else if (auto* integer_slot = std::get_if<int32_t*>(&slot))
        **integer_slot = static_cast<int32_t>(value.number);
    else
        **std::get_if<float*>(&slot) = static_cast<float>(value.number);
}

// Graphics rows are told apart by their field alone, so the two apply_setting_defaults overloads
// split the table between them.
bool on_graphics(const setting& row)
{
    return std::holds_alternative<int graphics_instance::*>(row.field);
}

// Truncates toward zero, so 27586.0 prints as "27586" in refusal lines and in the README.
std::string whole(double number)
{
    return std::to_string(static_cast<long>(number));
}

// For example: "Invalid tick_rate 300 in 'config.ini', using 30".
void refuse(const setting& row, const std::string& shown, const std::string& outcome)
{
    console_line(std::string("Invalid ") + row.key + " " + shown + " in 'config.ini', " + outcome);
}

// A missing key gives the fallback, which may be when_absent. A refused mod name always gives the
// row's initial value instead. For example, mod=../x prints "Invalid mod '../x' in 'config.ini',
// using default".
std::string read_text(const setting& row, const INIReader& reader, const setting_value& fallback)
{
    std::string value = reader.GetString(row.section, row.key, fallback.text);
    if (row.check.kind != setting_check_kind::mod_name || is_plain_mod_name(value)) return value;
    refuse(row, "'" + value + "'", std::string("using ") + row.initial.text);
    return row.initial.text;
}

// Only range kinds are checked here. For tick_rate=300, the value lies outside 1..255, so a line
// is printed and 30 is returned.
long read_integer(const setting& row, const INIReader& reader, const setting_value& fallback)
{
    const long value = reader.GetInteger(row.section, row.key, static_cast<long>(fallback.number));
    if (row.check.kind == setting_check_kind::none || (value >= row.check.minimum && value <= row.check.maximum))
        return value;
    // metrics_port=70000 prints the raw text of the key and turns the endpoint off. metrics_port=0
    // is inside 0..65535, so it is accepted silently as off.
    if (row.check.kind == setting_check_kind::range_or_off) {
        refuse(row, reader.Get(row.section, row.key, ""), "metrics off");
        return 0;
    }
    refuse(row, std::to_string(value), "using " + whole(row.initial.number));
    return static_cast<long>(row.initial.number);
}

void read_setting(const setting& row, const INIReader& reader, game_instance& game)
{
    // when_absent only replaces the default for a missing key. Refusals still fall back to
    // initial. For example, a file without handedness reads 1, while a new game holds -1.
    const setting_value fallback = row.when_absent.value_or(row.initial);
    // For graphics rows, the slot points into the game's graphics object, so reading writes
    // straight into the renderer's fields.
    const auto slot = slot_of(row, game);
    switch (row.type) {
    case setting_type::text:
        *std::get<std::string*>(slot) = read_text(row, reader, fallback);
        return;
    case setting_type::integer:
        *std::get<int32_t*>(slot) = static_cast<int32_t>(read_integer(row, reader, fallback));
        return;
    // Real values go through the reader unchecked; no real row carries a range.
    case setting_type::real:
        *std::get<float*>(slot) = static_cast<float>(reader.GetReal(row.section, row.key, fallback.number));
        return;
    // The value goes through the integer path, so its range check applies too, then it is stored
    // back as a whole float. fov=105 becomes 105.0f.
    case setting_type::real_read_as_integer:
        *std::get<float*>(slot) = static_cast<float>(static_cast<int32_t>(read_integer(row, reader, fallback)));
        return;
    }
}

// network_type 0 is a server and 1 is a client; any other value reads only the every_game rows.
// Because [client] server_port and [server] port share game_instance::port, a game reads only one
// of them.
bool read_by(const setting& row, int32_t network_type)
{
    switch (row.read_by) {
    case setting_reader::every_game:
        return true;
    case setting_reader::server:
        return network_type == 0;
    case setting_reader::client:
        return network_type == 1;
    }
    // Reached only for a reader outside the enum.
    return false;
}

// The slot is const here, so the const pointer alternatives are the ones matched.
std::string written_value(const setting& row, const game_instance& game)
{
    const auto slot = slot_of(row, game);
    if (auto* text_slot = std::get_if<const std::string*>(&slot)) return (*text_slot)->c_str();
    if (auto* integer_slot = std::get_if<const int32_t*>(&slot)) return std::to_string(**integer_slot);
    char formatted[64];
    // %f writes six decimals, so 0.25 is saved as "0.250000" and fov 105 as "105.000000".
    std::snprintf(formatted, sizeof formatted, "%f", static_cast<double>(**std::get_if<const float*>(&slot)));
    return formatted;
}

// Only [server] rows appear in the README tables. Rows whose field is a server_limits member form
// the client-cost table; every other [server] row goes in the general table.
bool in_doc(const setting& row, settings_doc table)
{
    if (std::string_view(row.section) != "server") return false;
    const bool client_cost = std::holds_alternative<int32_t server_limits::*>(row.field);
    return client_cost == (table == settings_doc::client_cost_keys);
}

// metrics_port, with initial 0 and kind range_or_off, shows "(off)". Text rows show their initial
// text, and numbers show whole.
std::string shown_default(const setting& row)
{
    if (row.type == setting_type::text) return row.initial.text;
    if (row.check.kind == setting_check_kind::range_or_off && row.initial.number == 0) return "(off)";
    return whole(row.initial.number);
}

} // namespace

// A view over the static array, valid for the whole run of the program.
std::span<const setting> settings()
{
    return SETTINGS;
}

// Graphics rows are skipped here; the graphics overload sets them on the renderer object. Calling
// both overloads covers every row.
void apply_setting_defaults(game_instance& game)
{
    for (const setting& row : SETTINGS)
        if (!on_graphics(row)) assign(row, game, row.initial);
}

// Writes through the member pointer directly, without a game, so the graphics object can take
// defaults on its own.
void apply_setting_defaults(graphics_instance& graphics)
{
    for (const setting& row : SETTINGS)
        if (on_graphics(row))
            graphics.*std::get<int graphics_instance::*>(row.field) = static_cast<int>(row.initial.number);
}

// Rows are visited in table order, which fixes the order of any refusal lines.
void read_settings(const INIReader& reader, game_instance& game)
{
    for (const setting& row : SETTINGS)
        if (read_by(row, game.network_type)) read_setting(row, reader, game);
}

// A section header starts wherever the section name changes between consecutive written rows. Rows
// of one section must therefore stay adjacent, or the section would be written twice. Unwritten
// rows such as vsync are skipped without breaking their section.
std::string settings_file_text(const game_instance& game)
{
    std::string text;
    const char* section = nullptr;
    for (const setting& row : SETTINGS) {
        if (!row.written) continue;
        if (!section || std::string_view(section) != row.section) {
            // A blank line separates sections, giving for example
            // "[player]\nname=Player\n\n[controls]\n…".
            if (section) text += "\n";
            section = row.section;
            text += std::string("[") + section + "]\n";
        }
        text += std::string(row.key) + "=" + written_value(row, game) + "\n";
    }
    return text;
}

std::string settings_markdown(settings_doc table)
{
    // The client-cost table has an extra range column built from each row's check bounds, so
    // max_chat_bytes shows "1–65536".
    const bool client_cost = table == settings_doc::client_cost_keys;
    std::string text = client_cost ? "| key | default | range | meaning |\n|---|---|---|---|\n"
                                   : "| key | default | meaning |\n|---|---|---|\n";
    for (const setting& row : SETTINGS) {
        // The markdown rows keep table order, so the README lists keys as config.ini does.
        if (!in_doc(row, table)) continue;
        text += std::string("| `") + row.key + "` | " + shown_default(row) + " | ";
        if (client_cost) text += std::to_string(row.check.minimum) + "–" + std::to_string(row.check.maximum) + " | ";
        text += std::string(row.help) + " |\n";
    }
    return text;
}
