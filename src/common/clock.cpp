/*
 * Derives every reading from the process's start instant, or, while set_source has installed one
 * (fake_clock does so while it lives), from that source, so now(), now_us() and utc_ms() move
 * together in tests. real_instant_of returns nothing under a replaced source.
 */
#include "common/clock.h"

#include <chrono>

namespace {

using steady = std::chrono::steady_clock;

const steady::time_point process_start = steady::now();
const int64_t process_start_utc_ms =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();

// A function-local static is constructed on first use, so set_source works even when called from
// another file's static initialisation.
std::function<int32_t()>& current_source()
{
    static std::function<int32_t()> source;
    return source;
}

} // namespace

namespace process_clock {

int32_t now()
{
    auto& source = current_source();
    if (source) return source();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - process_start);
    // Past about 24.8 days the count no longer fits an int32 and the cast wraps it negative;
    // elapsed() absorbs that.
    return static_cast<int32_t>(elapsed.count());
}

int64_t utc_ms()
{
    if (current_source()) return process_start_utc_ms + current_source()();
    // 64 bits from the steady clock itself, so the stamp keeps counting past the int32 wrap.
    return process_start_utc_ms +
           std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - process_start).count();
}

int64_t now_us()
{
    auto& source = current_source();
    if (source) return static_cast<int64_t>(source()) * 1000;
    return std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - process_start).count();
}

std::optional<steady::time_point> real_instant_of(int32_t ms)
{
    if (current_source()) return std::nullopt;
    const auto since_start = std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - process_start);
    const int32_t reading = static_cast<int32_t>(since_start.count());
    // Measured from the current reading, so the int32 wrap of the reading does not matter.
    return process_start + since_start + std::chrono::milliseconds(elapsed(ms, reading));
}

void set_source(std::function<int32_t()> source)
{
    current_source() = std::move(source);
}

} // namespace process_clock

fake_clock::fake_clock(int32_t start_ms) : value(start_ms)
{
    process_clock::set_source([this] { return value; });
}

fake_clock::~fake_clock()
{
    process_clock::set_source({});
}
