/*
 * Converts between the byte strings and wide strings the engine mixes, formats clock seconds, and
 * escapes client text before it reaches the console. Widening keeps every byte as one character,
 * while narrowing keeps only ASCII and marks everything else. console_escaped walks its input
 * once: utf8_sequence_length says how far each well-formed character reaches, and everything else
 * is escaped byte by byte.
 */
#include "common/text.h"

std::wstring wide_std_string(const std::string& narrow)
{
    std::wstring wide;
    wide.reserve(narrow.size());
    for (unsigned char byte : narrow) wide.push_back(static_cast<wchar_t>(byte));
    return wide;
}

std::string std_wide_to_narrow(const wchar_t* wide)
{
    std::string narrow;
    if (!wide) return narrow;
    for (const wchar_t* p = wide; *p != 0; ++p) {
        // code_point_of lifts a negative wchar_t above 127, so it becomes "?" instead of passing
        // for an ASCII character.
        uint32_t unit = code_point_of(*p);
        if (unit < 128) {
            narrow.push_back(static_cast<char>(unit));
            continue;
        }
        narrow.push_back('?');
        bool high_surrogate = unit >= 0xD800 && unit <= 0xDBFF;
        // p[1] is at worst the terminating zero, which fails the low-surrogate range, so the walk
        // never steps past the end.
        uint32_t next = code_point_of(p[1]);
        if (high_surrogate && next >= 0xDC00 && next <= 0xDFFF) ++p; // one "?" per pair
    }
    return narrow;
}

std::string std_wide_to_narrow(const std::wstring& wide)
{
    return std_wide_to_narrow(wide.c_str());
}

std::string seconds_to_string(int32_t seconds, bool long_form)
{
    // For 3725: hours 1, minutes (3725 - 3600) / 60 = 2, secs 5, so the long form is "1:2:05" and
    // the short form only "05".
    int32_t hours = seconds / 3600;
    int32_t minutes = (seconds - hours * 3600) / 60;
    int32_t secs = seconds - hours * 3600 - minutes * 60;

    std::string text;
    if (long_form && hours > 0) text += std::to_string(hours) + ":";
    if (long_form) text += std::to_string(minutes) + ":";
    std::string sec_text = std::to_string(secs);
    // Only the seconds are padded to two digits, never the minutes: 65 in the long form is "1:05".
    if (sec_text.size() < 2) sec_text = "0" + sec_text;
    return text + sec_text;
}

namespace {

// Length of the well-formed UTF-8 sequence that starts at `at`, 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF or a
// sequence cut short).
size_t utf8_sequence_length(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The lead byte narrows the second byte's range: E0 needs A0 or more (no overlong three-byte
    // form), ED stops at 9F (no surrogates), F0 needs 90 (no overlong four-byte form), F4 stops at
    // 8F (nothing past U+10FFFF).
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, so byte() is never asked for
    // an index past the end.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

void append_escaped_byte(std::string& out, unsigned char byte)
{
    constexpr char HEX[] = "0123456789ABCDEF";
    out += "\\x";
    out += HEX[byte >> 4];
    out += HEX[byte & 0x0F];
}

} // namespace

std::string console_escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The c1_control test reads the second byte only after length == 2 has shown that it
        // exists.
        const size_t length = utf8_sequence_length(text, at);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
        const bool c1_control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        // A malformed sequence escapes only its lead byte and the scan resumes at the next byte,
        // so one bad byte never swallows a valid character that follows it.
        if (length == 0 || lead < 0x20 || lead == 0x7F || lead == '\\' || c1_control) {
            const size_t escaped = c1_control ? 2 : 1;
            for (size_t i = 0; i < escaped; ++i) append_escaped_byte(out, static_cast<unsigned char>(text[at + i]));
            at += escaped;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}
