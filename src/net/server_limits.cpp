#include "net/server_limits.h"

#include <algorithm>

#include "common/clock.h"

bool chat_throttle::allow(const server_limits& limits, int32_t now)
{
    if (limits.chat_lines_per_minute <= 0) return true;
    const int64_t cost = 60000 / limits.chat_lines_per_minute;
    const int64_t capacity = cost * std::max(limits.chat_burst, 1);
    if (!started) {
        started = true;
        allowance_ms = capacity;
    } else {
        // Never negative: a clock that steps back refills nothing.
        allowance_ms = std::min(capacity, allowance_ms + std::max(0, process_clock::elapsed(now, last_time)));
    }
    last_time = now;
    if (allowance_ms >= cost) {
        allowance_ms -= cost;
        refused = false;
        noticed = false;
        return true;
    }
    refused = true;
    return false;
}

bool chat_throttle::notice_due()
{
    if (!refused || noticed) return false;
    noticed = true;
    return true;
}

namespace {

size_t utf8_bytes_of(uint32_t code)
{
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code < 0x10000) return 3;
    return 4;
}

bool is_high_surrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::wstring cut_to_utf8_bytes(const std::wstring& text, size_t max_bytes)
{
    size_t bytes = 0;
    for (size_t i = 0; i < text.size();) {
        // A pair of surrogates is one character of four bytes; a lone surrogate counts as
        // the three bytes of its own unit.
        const bool pair = is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1]);
        const size_t units = pair ? 2 : 1;
        const size_t size = pair ? 4 : utf8_bytes_of(static_cast<uint32_t>(text[i]));
        if (bytes + size > max_bytes) return text.substr(0, i);
        bytes += size;
        i += units;
    }
    return text;
}

std::string cut_to_bytes(const std::string& text, size_t max_bytes)
{
    if (text.size() <= max_bytes) return text;
    size_t cut = max_bytes;
    // Back over continuation bytes (10xxxxxx) to the start of the sequence the cut splits.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = max_bytes; // no UTF-8 there: plain bytes
    return text.substr(0, cut);
}
