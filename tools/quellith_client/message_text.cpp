/*
 * Turns decoded server messages into one-line text and converts between wide strings and UTF-8.
 * describe_message dispatches over the message variant to one describe overload per message type;
 * each builds a line that begins with the protocol name of the type and appends name=value fields.
 * The line helper's put overloads format each value type, arrays in parentheses and vectors in
 * brackets, and quoted escapes strings so one message stays on one line. text_to_utf8 and
 * utf8_to_text treat wide text as 16-bit units with surrogate pairs, and both map invalid input to
 * some output rather than failing.
 */
#include "quellith_client/message_text.h"

#include <cstdio>
#include <sstream>
#include <type_traits>

#include "common/constants.h"

namespace {

// Accumulates one message as text; out stays public because the world-state description writes
// free-form parts through it.
struct line {
    std::ostringstream out;

    explicit line(uint8_t type) { out << message_type_name(type); }

    template <class T>
    line& field(const char* name, const T& value)
    {
        out << ' ' << name << '=';
        put(value);
        return *this;
    }

    // The same field only when the message carried it.
    template <class T>
    line& field(const char* name, const std::optional<T>& value)
    {
        if (value) field(name, *value);
        return *this;
    }

    void put(bool value) { out << (value ? "true" : "false"); }
    // Without the cast a uint8_t would print as a character.
    void put(uint8_t value) { out << static_cast<int>(value); }
    void put(int32_t value) { out << value; }
    void put(float value) { out << value; }
    void put(const std::string& value) { quoted(value); }
    // Wide text goes through UTF-8 first, so escaping applies to the UTF-8 bytes.
    void put(const std::wstring& value) { quoted(text_to_utf8(value)); }

    template <class T, size_t N>
    void put(const std::array<T, N>& values)
    {
        out << '(';
        for (size_t i = 0; i < N; ++i) {
            if (i > 0) out << ',';
            put(values[i]);
        }
        out << ')';
    }

    void put(const std::vector<float>& values)
    {
        out << '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out << ',';
            put(values[i]);
        }
        out << ']';
    }

    void quoted(const std::string& text)
    {
        out << '"';
        // Bytes at 0x80 and above pass unchanged, so UTF-8 stays readable; only quote, backslash
        // and control bytes change, a tab becoming \x09.
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                out << '\\' << c;
            } else if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                // The buffer holds the four characters of \xHH plus the terminator.
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                out << escaped;
            } else {
                out << c;
            }
        }
        out << '"';
    }

    std::string str() const { return out.str(); }
};

std::string describe(const std::monostate&)
{
    // The variant's empty alternative prints as UNHANDLED rather than as a type name.
    return "UNHANDLED";
}

template <uint8_t TYPE>
std::string describe(const empty_message<TYPE>&)
{
    return line(TYPE).str();
}

template <uint8_t TYPE>
std::string describe(const text_message<TYPE>& m)
{
    return line(TYPE).field("text", m.text).str();
}

std::string describe(const confirm_identification_message& m)
{
    return line(m.TYPE).field("client", m.client_id).str();
}

std::string describe(const client_connected_message& m)
{
    return line(m.TYPE).field("client", m.client_id).field("name", m.name).str();
}

std::string describe(const client_disconnected_message& m)
{
    return line(m.TYPE).field("client", m.client_id).str();
}
std::string describe(const invalid_version_message& m)
{
    return line(m.TYPE).field("server_build", m.server_build).str();
}

std::string describe(const team_listing& m)
{
    return line(m.TYPE)
        .field("id", m.id)
        .field("name", m.name)
        .field("abbreviation", m.abbreviation)
        .field("score", m.score)
        .field("net", m.color_net)
        .field("gloves", m.color_gloves)
        .field("hat", m.color_hat)
        .field("pants", m.color_pants)
        .field("shirt", m.color_shirt)
        .field("stick", m.color_stick)
        .str();
}

template <uint8_t TYPE>
std::string describe(const named_listing<TYPE>& m)
{
    return line(TYPE).field("id", m.id).field("name", m.name).field("abbreviation", m.abbreviation).str();
}

std::string describe(const net_listing& m)
{
    return line(m.TYPE)
        .field("id", m.id)
        .field("type", m.type)
        .field("team", m.team_id)
        .field("radius", m.radius)
        .field("position", m.position)
        .field("rotation", m.rotation)
        .field("size", m.size)
        .str();
}

std::string describe(const active_object_listing& m)
{
    return line(m.TYPE)
        .field("id", m.id)
        .field("type", m.type)
        .field("length", m.length)
        .field("radius", m.radius)
        .field("mass", m.mass)
        .field("position", m.position)
        .field("size", m.size)
        .str();
}

std::string describe(const environment_object_listing& m)
{
    line out(m.TYPE);
    out.field("id", m.id).field("type", m.type);
    // Only the two container types carry geometry and colour, only rounded ones the corner fields;
    // every type ends with physical and visible.
    if (m.type == ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER || m.type == ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER)
        out.field("position", m.position).field("size", m.size).field("thickness", m.thickness);
    if (m.type == ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER)
        out.field("corner_size", m.corner_size).field("corner_segments", m.corner_segments);
    if (m.type == ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER || m.type == ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER)
        out.field("color", m.color);
    return out.field("physical", m.physical).field("visible", m.visible).str();
}

std::string describe(const game_object_listing& m)
{
    return line(m.TYPE)
        .field("id", m.id)
        .field("type", m.type)
        .field("radius", m.radius)
        .field("length", m.length)
        .field("mass", m.mass)
        .field("position", m.position)
        .field("rotation", m.rotation)
        .field("scale", m.scale)
        .field("size", m.size)
        .field("color", m.color)
        .field("shininess", m.shininess)
        .field("mesh", m.mesh)
        .field("texture", m.texture)
        .field("shadows", m.shadows)
        .field("flipped", m.flipped)
        .field("fullbright", m.fullbright)
        .field("material", m.material_type)
        .field("light_radius", m.light_radius)
        .field("light_shadows", m.light_cast_shadows)
        .field("light_type", m.light_type)
        .str();
}

std::string describe(const client_listing& m)
{
    return line(m.TYPE)
        .field("id", m.id)
        .field("name", m.name)
        .field("team", m.team_id)
        .field("position", m.position_id)
        .field("player", m.player_id)
        .str();
}

std::string describe(const active_object_remove_message& m)
{
    return line(m.TYPE).field("id", m.active_object_id).str();
}

std::string describe(const translation_pack_update_message& m)
{
    line out(m.TYPE);
    out.field("time", m.server_time);
    for (const translation_active_object& object : m.active_objects) {
        // Objects and players are written in message order as repeated groups instead of named
        // fields, since a world state can hold any number of them.
        out.out << " object " << object.id << '=';
        out.put(object.pose);
    }
    for (const translation_player& player : m.players) {
        out.out << " player " << player.id << "=upper:";
        out.put(player.upper_body);
        out.out << ",lower:";
        out.put(player.lower_body);
        out.out << ",stick:";
        out.put(player.stick);
    }
    return out.str();
}

std::string describe(const announce_enter_gameplay_message& m)
{
    return line(m.TYPE)
        .field("client", m.client_id)
        .field("player", m.player_id)
        .field("team", m.team_id)
        .field("position", m.position_id)
        .str();
}

std::string describe(const announce_leave_gameplay_message& m)
{
    return line(m.TYPE).field("client", m.client_id).str();
}

std::string describe(const server_map_size_message& m)
{
    return line(m.TYPE).field("width", m.width).field("height", m.height).str();
}

std::string describe(const server_tick_rate_message& m)
{
    return line(m.TYPE).field("tick_rate", m.tick_rate).str();
}

std::string describe(const engine_options_listing& m)
{
    return line(m.TYPE)
        .field("fullbright_players", m.fullbright_players)
        .field("fullbright_nets", m.fullbright_nets)
        .field("shadows_tool", m.shadows_tool)
        .field("textured_active_object_shadows", m.textured_active_object_shadows)
        .str();
}

std::string describe(const game_action_message& m)
{
    return line(m.TYPE)
        .field("id", m.id)
        .field("type", m.type)
        .field("sub_type", m.sub_type)
        .field("values", m.values)
        .str();
}

std::string describe(const game_update_message& m)
{
    return line(m.TYPE)
        .field("state", m.game_state)
        .field("clock", m.game_clock)
        .field("round", m.game_round)
        .field("pause_time", m.game_pause_time)
        .str();
}

std::string describe(const statistic_update_message& m)
{
    return line(m.TYPE).field("client", m.client_id).field("values", m.values).str();
}

std::string describe(const score_update_message& m)
{
    return line(m.TYPE).field("team", m.team_id).field("score", m.score).str();
}

std::string describe(const focus_active_object_message& m)
{
    return line(m.TYPE).field("id", m.active_object_id).str();
}

std::string describe(const chat_to_client_message& m)
{
    return line(m.TYPE).field("sender", m.sender_id).field("kind", m.kind).field("text", m.text).str();
}

} // namespace

std::string message_type_name(uint8_t type)
{
    switch (type) {
// The macro list expands to one case per protocol message, returning its name as written there.
#define NETWORK_MESSAGE(name, value, direction, channel, delivery)                                                     \
    case value:                                                                                                        \
        return #name;
#include "net/protocol.inl"
#undef NETWORK_MESSAGE
    }
    // A type byte not in the list still prints, as UNKNOWN_ followed by its decimal value.
    return "UNKNOWN_" + std::to_string(type);
}

std::string text_to_utf8(const std::wstring& text)
{
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        // Masking to 16 bits gives the same result whether wchar_t is 16 or 32 bits wide; a 32-bit
        // unit above 0xFFFF is cut, not encoded.
        uint32_t unit = static_cast<uint32_t>(text[i]) & 0xFFFF;
        uint32_t code = unit;
        // A high surrogate followed by a low one combines: 0xD83D then 0xDE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            uint32_t low = static_cast<uint32_t>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate left unpaired, a high one at the end or a lone low one, becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::wstring utf8_to_text(const std::string& utf8)
{
    std::wstring text;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets the length; a continuation byte or 0xF8 and above as lead gives 0,
        // which fails validation below.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        uint32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // A sequence running past the end of the string is invalid instead of being read beyond
        // it.
        bool valid = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        // SMALLEST is indexed by length and only reached when length is nonzero; C0 80 decodes to
        // 0, below 0x80, so it is rejected as overlong.
        if (valid) valid = code >= SMALLEST[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            // An invalid byte becomes the wide unit of its own value, a lone 0xE9 giving U+00E9,
            // and decoding resumes at the next byte, so one bad byte costs one unit.
            text.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Above 0xFFFF the code is split back into a surrogate pair, the inverse of the
            // combination in text_to_utf8.
            text.push_back(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<wchar_t>(code));
        }
        i += length;
    }
    return text;
}

std::string describe_message(const server_message& message)
{
    // Overload resolution on the held type picks the describe above; the templates cover the
    // empty, text and named listing families.
    return std::visit([](const auto& decoded) { return describe(decoded); }, message);
}
