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
        auto unit = static_cast<uint32_t>(*p);
        if (unit < 128) {
            narrow.push_back(static_cast<char>(unit));
            continue;
        }
        narrow.push_back('?');
        bool high_surrogate = unit >= 0xD800 && unit <= 0xDBFF;
        auto next = static_cast<uint32_t>(p[1]);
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
    int32_t hours = seconds / 3600;
    int32_t minutes = (seconds - hours * 3600) / 60;
    int32_t secs = seconds - hours * 3600 - minutes * 60;

    std::string text;
    if (long_form && hours > 0) text += std::to_string(hours) + ":";
    if (long_form) text += std::to_string(minutes) + ":";
    std::string sec_text = std::to_string(secs);
    if (sec_text.size() < 2) sec_text = "0" + sec_text;
    return text + sec_text;
}
