#pragma once
#include <cstdint>
#include <string>

// Narrow to wide, byte by byte: each byte becomes the wide character of the same value
// (the bytes read as ISO 8859-1), so the result has as many characters as the input bytes.
std::wstring wide_std_string(const std::string& narrow);

// Wide to narrow up to the first zero: ASCII kept, anything else becomes "?", and a
// surrogate pair (as 16-bit text may carry it) gives a single "?".
std::string std_wide_to_narrow(const wchar_t* wide);
std::string std_wide_to_narrow(const std::wstring& wide);

// Clock text: "1:15" for (75, true), "15" for (75, false), "1:2:05" for (3725, true).
std::string seconds_to_string(int32_t seconds, bool long_form);
