/*
 * Binds the match-record script types: colors, clients, statistics, positions and teams. Every
 * type here is a kept kind, so each accessor and method looks its record up through the shell and
 * raises an exception on a removed one. Clients also link to teams, positions and players through
 * handle properties.
 */
#include <string>

#include "engine/color.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/player.h"
#include "scripting/api_binding.h"
#include "scripting/api_core.h"

using namespace AngelScript;

// Names and abbreviations of teams, positions and statistics are wide in the records and
// narrow in scripts. The script sees them through accessors: reading narrows what
// set_name widened (each character back to its byte), assigning goes through the
// record's own setter. The setter is registered once, as the plain method the API lists
// and, with the `property` keyword, as the write half of the property, because the same
// declaration cannot be registered twice.

namespace {

// Keeps the length, one char per wide character: values up to 0xFF become that byte, and anything
// higher becomes '?'. For example, a wide 'é' (0xE9) stays as the byte 0xE9, while '€' (0x20AC)
// becomes '?'.
std::string narrow_bytes(const std::wstring& wide)
{
    std::string narrow;
    narrow.reserve(wide.size());
    for (wchar_t character : wide)
        narrow.push_back(static_cast<uint32_t>(character) <= 0xFF ? static_cast<char>(character) : '?');
    return narrow;
}

// Reached only through function_binding, which has already checked that the record is live, so
// record is never null here.
template <class Record>
std::string get_name(Record* record)
{
    return narrow_bytes(record->name);
}

template <class Record>
std::string get_abbreviation(Record* record)
{
    return narrow_bytes(record->abbreviation);
}

// Registers only the read halves. register_name_setters supplies the write halves, and both must
// run before a type gets assignable name and abbreviation properties.
template <class Record>
void register_name_properties(asIScriptEngine* engine, const char* type)
{
    register_function<&get_name<Record>>(engine, type, "string get_name() property");
    register_function<&get_abbreviation<Record>>(engine, type, "string get_abbreviation() property");
}

template <class Record>
void register_name_setters(asIScriptEngine* engine, const char* type)
{
    register_method<&Record::set_name>(engine, type, "void set_name(string name) property");
    register_method<&Record::set_abbreviation>(engine, type, "void set_abbreviation(string abbreviation) property");
}

} // namespace

void register_color_members(asIScriptEngine* engine)
{
    const char* type = "color";
    register_field<&color::id>(engine, type, "int", "id");
    register_field<&color::r>(engine, type, "uint8", "r");
    register_field<&color::g>(engine, type, "uint8", "g");
    register_field<&color::b>(engine, type, "uint8", "b");
    register_field<&color::a>(engine, type, "uint8", "a");
}

void register_client_members(asIScriptEngine* engine)
{
    const char* type = "client";
    // Setting _team to null clears the link. Setting it to a removed team raises an exception and
    // keeps the old link. Either way, the incoming handle's reference is released.
    register_assignable_handle_field<&client::_team>(engine, type, "team", "_team");
    register_assignable_handle_field<&client::_position>(engine, type, "position", "_position");
    // _player is read-only, and each handle it returns carries its own added reference.
    register_handle_field<&client::_player>(engine, type, "player", "_player");
    // name is bound as a plain field with no narrowing step, unlike the team, position and
    // statistic names.
    register_field<&client::name>(engine, type, "string", "name");
    register_method<&client::eliminate>(engine, type, "void eliminate()");
    register_method<&client::uneliminate>(engine, type, "void uneliminate()");
}

void register_statistic_members(asIScriptEngine* engine)
{
    const char* type = "statistic";
    register_field<&statistic::id>(engine, type, "int", "id");
    register_name_properties<statistic>(engine, type);
    register_name_setters<statistic>(engine, type);
}

void register_position_members(asIScriptEngine* engine)
{
    const char* type = "position";
    register_field<&position::id>(engine, type, "int", "id");
    register_name_properties<position>(engine, type);
    register_name_setters<position>(engine, type);
    // This set_spawn takes a distance and an angle, while team::set_spawn below takes a point and
    // a yaw.
    register_method<&position::set_spawn>(engine, type, "void set_spawn(float _spawn_distance, float _spawn_angle)");
}

void register_team_members(asIScriptEngine* engine)
{
    const char* type = "team";
    register_field<&team::id>(engine, type, "int", "id");
    register_name_properties<team>(engine, type);
    register_name_setters<team>(engine, type);
    register_method<&team::set_spawn>(
        engine, type, "void set_spawn(float _spawn_x, float _spawn_y, float _spawn_z,float _spawn_yaw)");
    // Each color argument is checked like the team itself, so a removed color ends the call before
    // the setter runs.
    register_method<&team::set_color_stick>(engine, type, "void set_color_stick(color &input_color)");
    register_method<&team::set_color_shirt>(engine, type, "void set_color_shirt(color &input_color)");
    register_method<&team::set_color_pants>(engine, type, "void set_color_pants(color &input_color)");
    register_method<&team::set_color_gloves>(engine, type, "void set_color_gloves(color &input_color)");
    register_method<&team::set_color_hat>(engine, type, "void set_color_hat(color &input_color)");
    register_method<&team::set_color_net>(engine, type, "void set_color_net(color &input_color)");
}
