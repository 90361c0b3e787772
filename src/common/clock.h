#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// The one time source of the engine: whole milliseconds of wall-clock time since the
// process started (monotonic). Every throttle, the game clock and the broadcast read it
// through here, so tests replace it with a hand-driven clock and never sleep.
namespace process_clock {

int32_t now();

// Microseconds on the same time line as now(), for measuring how long work takes (the
// operator metrics): now_us() / 1000 reads as now() did, but never wraps. A replaced source
// reads as its milliseconds times 1000, so tests drive it by hand like now().
int64_t now_us();

// Replace the source (tests, tools). An empty function restores the real clock.
void set_source(std::function<int32_t()> source);

// The steady-clock instant at which the real clock starts to read `ms` (a reading
// within about 24 days of now), so a wait can end on the deadline to the microsecond
// rather than up to a millisecond after it. None while a replaced source is installed:
// a hand-driven clock has no instants to wait for.
std::optional<std::chrono::steady_clock::time_point> real_instant_of(int32_t ms);

// Calendar time for log stamps, in milliseconds since 1970-01-01 UTC: the system's time
// when the process started, advanced by this clock. A replaced source moves it as well,
// and setting the system's time while the server runs does not make it jump.
int64_t utc_ms();

// The clock is an int32 of milliseconds that wraps after about 24.8 days of uptime;
// taking differences modulo 2^32 keeps every cadence going across the wrap.
inline int32_t elapsed(int32_t now, int32_t since)
{
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}

} // namespace process_clock

// A hand-driven clock for tests and tools: installs itself while it lives.
class fake_clock {
public:
    explicit fake_clock(int32_t start_ms = 0);
    ~fake_clock();
    fake_clock(const fake_clock&) = delete;
    fake_clock& operator=(const fake_clock&) = delete;

    void set(int32_t ms) { value = ms; }
    void advance(int32_t ms) { value += ms; }
    int32_t get() const { return value; }

private:
    int32_t value;
};
