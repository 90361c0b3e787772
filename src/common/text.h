#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// The code point a wide character holds. wchar_t is signed here: its bits are read as
// unsigned, so a negative (never valid) value lands above every code point instead of
// passing for a small one through sign extension.
inline uint32_t code_point_of(wchar_t character)
{
    return static_cast<std::make_unsigned_t<wchar_t>>(character);
}

// Narrow to wide, byte by byte: each byte becomes the wide character of the same value
// (the bytes read as ISO 8859-1), so the result has as many characters as the input bytes.
std::wstring wide_std_string(const std::string& narrow);

// Wide to narrow up to the first zero: ASCII kept, anything else becomes "?", and a
// surrogate pair (as 16-bit text may carry it) gives a single "?".
std::string std_wide_to_narrow(const wchar_t* wide);
std::string std_wide_to_narrow(const std::wstring& wide);

// Clock text: "1:15" for (75, true), "15" for (75, false), "1:2:05" for (3725, true).
std::string seconds_to_string(int32_t seconds, bool long_form);

// Client-supplied text made safe for one console line: control characters (C0, DEL and
// the C1 range), the backslash itself and bytes that are not well-formed UTF-8 are written
// as \xNN, so a name or a line can neither start a new line nor pass for the server's own
// output, and the log stays valid UTF-8. Well-formed UTF-8 otherwise stays as it is.
std::string console_escaped(std::string_view text);
