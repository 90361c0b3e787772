#pragma once
#include <cstdint>
#include <string>

// What one client may cost the server: the optional config.ini keys of the [server]
// section that set them, with their defaults and accepted ranges (src/app/configuration.cpp).
struct server_limits {
    // A chat line (commands included) longer than this many bytes of UTF-8 is cut at the last
    // whole character that fits; the rest is dropped. A relayed line goes to every peer,
    // so this bounds what one line costs the server's uplink.
    int32_t max_chat_bytes = 256;
    // A name longer than this is cut the same way when the client identifies; the cut name
    // is the one stored, printed and announced.
    int32_t max_name_bytes = 32;
    // Chat lines and commands a client may send at once, and then per minute. A line over
    // the rate is dropped and the sender alone gets a short notice. 0 lines a minute: no limit.
    int32_t chat_burst = 5;
    int32_t chat_lines_per_minute = 60;
    // Connections, half-open ones included, that one IPv4 address may hold at once.
    int32_t max_connections_per_address = 4;
};

// The notice a client gets when its chat is over the rate.
inline constexpr const wchar_t* CHAT_RATE_NOTICE = L"Slow down: chat line dropped.";

// Per-client chat rate: a token bucket kept in milliseconds of allowance, so it needs no
// fractions. Each line costs 60000 / lines-per-minute ms; the bucket holds `burst` lines.
class chat_throttle {
public:
    // True when the line may go through; takes its cost from the bucket.
    bool allow(const server_limits& limits, int32_t now);
    // True the first time a line is refused after one went through: the sender is told
    // once per run of refused lines, so the notices cannot become a flood of their own.
    bool notice_due();

private:
    int64_t allowance_ms = 0;
    int32_t last_time = 0;
    bool started = false;
    bool refused = false;
    bool noticed = false;
};

// The longest start of `text` that is at most `max_bytes` long in UTF-8, never splitting a
// character (a surrogate pair is one character).
std::wstring cut_to_utf8_bytes(const std::wstring& text, size_t max_bytes);
// The longest start of the byte string that is at most `max_bytes` long, without splitting
// a UTF-8 sequence at the cut.
std::string cut_to_bytes(const std::string& text, size_t max_bytes);
