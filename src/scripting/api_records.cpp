#include <string>

#include "engine/color.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "scripting/api_core.h"

using namespace AngelScript;

// Names and abbreviations of teams, positions and statistics are wide in the records and
// narrow in scripts. The script sees them through accessors: reading narrows what
// set_name widened (each character back to its byte), assigning goes through the
// record's own setter. The setter is registered once, as the plain method the API lists
// and, with the `property` keyword, as the write half of the property, because the same
// declaration cannot be registered twice.

namespace {

std::string narrow_bytes(const std::wstring& wide)
{
    std::string narrow;
    narrow.reserve(wide.size());
    for (wchar_t character : wide)
        narrow.push_back(static_cast<uint32_t>(character) <= 0xFF ? static_cast<char>(character) : '?');
    return narrow;
}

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

template <class Record>
void register_name_properties(asIScriptEngine* engine, const char* type)
{
    engine->RegisterObjectMethod(type, "string get_name() property", asFUNCTION(get_name<Record>), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, "string get_abbreviation() property", asFUNCTION(get_abbreviation<Record>),
                                 asCALL_CDECL_OBJLAST);
}

template <class Record>
void register_name_setters(asIScriptEngine* engine, const char* type)
{
    engine->RegisterObjectMethod(type, "void set_name(string name) property", asMETHOD(Record, set_name), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_abbreviation(string abbreviation) property",
                                 asMETHOD(Record, set_abbreviation), asCALL_THISCALL);
}

} // namespace

void register_color_members(asIScriptEngine* engine)
{
    const char* type = "color";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(color, id));
    engine->RegisterObjectProperty(type, "uint8 r", asOFFSET(color, r));
    engine->RegisterObjectProperty(type, "uint8 g", asOFFSET(color, g));
    engine->RegisterObjectProperty(type, "uint8 b", asOFFSET(color, b));
    engine->RegisterObjectProperty(type, "uint8 a", asOFFSET(color, a));
}

void register_client_members(asIScriptEngine* engine)
{
    const char* type = "client";
    engine->RegisterObjectProperty(type, "team @_team", asOFFSET(client, _team));
    engine->RegisterObjectProperty(type, "position @_position", asOFFSET(client, _position));
    engine->RegisterObjectProperty(type, "player @_player", asOFFSET(client, _player));
    engine->RegisterObjectProperty(type, "string name", asOFFSET(client, name));
    engine->RegisterObjectMethod(type, "void eliminate()", asMETHOD(client, eliminate), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void uneliminate()", asMETHOD(client, uneliminate), asCALL_THISCALL);
}

void register_statistic_members(asIScriptEngine* engine)
{
    const char* type = "statistic";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(statistic, id));
    register_name_properties<statistic>(engine, type);
    register_name_setters<statistic>(engine, type);
}

void register_position_members(asIScriptEngine* engine)
{
    const char* type = "position";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(position, id));
    register_name_properties<position>(engine, type);
    register_name_setters<position>(engine, type);
    engine->RegisterObjectMethod(type, "void set_spawn(float _spawn_distance, float _spawn_angle)",
                                 asMETHOD(position, set_spawn), asCALL_THISCALL);
}

void register_team_members(asIScriptEngine* engine)
{
    const char* type = "team";
    engine->RegisterObjectProperty(type, "int id", asOFFSET(team, id));
    register_name_properties<team>(engine, type);
    register_name_setters<team>(engine, type);
    engine->RegisterObjectMethod(type, "void set_spawn(float _spawn_x, float _spawn_y, float _spawn_z,float _spawn_yaw)",
                                 asMETHOD(team, set_spawn), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color_stick(color &input_color)", asMETHOD(team, set_color_stick),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color_shirt(color &input_color)", asMETHOD(team, set_color_shirt),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color_pants(color &input_color)", asMETHOD(team, set_color_pants),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color_gloves(color &input_color)", asMETHOD(team, set_color_gloves),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color_hat(color &input_color)", asMETHOD(team, set_color_hat),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void set_color_net(color &input_color)", asMETHOD(team, set_color_net),
                                 asCALL_THISCALL);
}
