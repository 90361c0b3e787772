#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "net/server_limits.h"

class INIReader;
class game_instance;
class graphics_instance;

// Every config.ini key, one row each (app/settings.cpp): where its value lives, its type,
// the value a new game holds, whether a fresh file has it, who reads it and how a bad
// value is refused. Reading, writing and the README's tables of keys all come from these rows.

// How the text of a key becomes a value.
enum class setting_type {
    text,    // an empty value counts as a missing key
    integer, // decimal, or hexadecimal with 0x; anything else counts as missing
    real,
    real_read_as_integer, // written with its fraction, read back whole
};

// Which games read the key: every game, or only a server or only a client. The other
// kind leaves the value in memory as it was.
enum class setting_reader { every_game, server, client };

enum class setting_check_kind {
    none,
    range,        // outside [minimum, maximum]: a line, then the key's initial value
    range_or_off, // outside [minimum, maximum]: a line naming the text read, then 0 (off)
    mod_name,     // not a plain folder name under data/mods/: a line, then the initial value
};

struct setting_check {
    setting_check_kind kind = setting_check_kind::none;
    long minimum = 0;
    long maximum = 0;
};

// A text for text keys, a number for the others.
struct setting_value {
    const char* text = nullptr;
    double number = 0;
};

// The member that holds a key's value: most on the game, the per-client limits in its
// `limits`, the display size and rate on its renderer.
using setting_field = std::variant<std::string game_instance::*, int32_t game_instance::*, float game_instance::*,
                                   int32_t server_limits::*, int graphics_instance::*>;

struct setting {
    const char* section;
    const char* key;
    setting_field field;
    setting_type type;
    setting_value initial; // held by a new game, so written into a fresh file
    bool written;          // a fresh (or saved) config.ini has the key
    setting_reader read_by;
    setting_check check;
    const char* help;
    // Read when a present file lacks the key, where that is not `initial`.
    std::optional<setting_value> when_absent = std::nullopt;
};

// The administrator password a fresh config.ini starts with. It is a setting, not a
// secret of the code: operators are expected to change it in config.ini.
inline constexpr const char* DEFAULT_ADMIN_PASSWORD = "80417";

// Every key, in the order of the written file.
std::span<const setting> settings();

// Sets every value the object holds to its key's initial value.
void apply_setting_defaults(game_instance& game);
void apply_setting_defaults(graphics_instance& graphics);

// Reads the keys the game's kind reads (its network_type), with a console line for each
// refused value.
void read_settings(const INIReader& reader, game_instance& game);

// The text of config.ini for the values in memory: the written keys, section by section.
std::string settings_file_text(const game_instance& game);

// The README's tables of [server] keys, as markdown: the general keys, and the optional
// keys that bound what one client may cost.
enum class settings_doc { server_keys, client_cost_keys };
std::string settings_markdown(settings_doc table);
