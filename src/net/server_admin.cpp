/*
 * Keeps a bounded per-address count of wrong admin passwords. record_failure counts and, at the
 * limit, locks; refused answers for a lock and erases one that has run out; record_success erases
 * the address. An entry that has run out is reset or purged when a later call meets it.
 */
#include "net/server_admin.h"

#include <algorithm>

#include "common/clock.h"

// Times are compared as differences, so lockouts end properly across the clock's wrap.

admin_lockout::entry* admin_lockout::find(uint32_t host)
{
    for (entry& e : entries)
        if (e.host == host) return &e;
    return nullptr;
}

bool admin_lockout::expired(const entry& e, int32_t now) const
{
    if (e.locked) return process_clock::elapsed(now, e.locked_until) >= 0;
    return process_clock::elapsed(now, e.last_failure) >= ADMIN_LOCKOUT_MS;
}

bool admin_lockout::refused(uint32_t host, int32_t now)
{
    entry* e = find(host);
    if (!e || !e->locked) return false;
    if (!expired(*e, now)) return true;
    record_success(host); // served its time: a fresh set of attempts
    return false;
}

void admin_lockout::record_failure(uint32_t host, int32_t now)
{
    entry* e = find(host);
    // A count idle for a lockout time, or a lock that has ended, starts over rather than adding to
    // the old total.
    if (e && expired(*e, now)) *e = entry{host};
    if (!e) e = &slot_for(host, now);
    e->last_failure = now;
    if (++e->failures < ADMIN_MAXIMUM_FAILED_ATTEMPTS) return;
    e->locked = true;
    // Added as unsigned so a clock near the int32 maximum wraps rather than overflowing a signed
    // sum.
    e->locked_until = static_cast<int32_t>(static_cast<uint32_t>(now) + ADMIN_LOCKOUT_MS);
}

void admin_lockout::record_success(uint32_t host)
{
    std::erase_if(entries, [host](const entry& e) { return e.host == host; });
}

admin_lockout::entry& admin_lockout::slot_for(uint32_t host, int32_t now)
{
    if (entries.size() >= ADMIN_LOCKOUT_TABLE_SIZE)
        std::erase_if(entries, [&](const entry& e) { return expired(e, now); });
    if (entries.size() < ADMIN_LOCKOUT_TABLE_SIZE) {
        entries.push_back(entry{host});
        return entries.back();
    }
    // Full of live entries: an unlocked one idle longest, else the lock that ends soonest.
    auto displaced = std::min_element(entries.begin(), entries.end(), [&](const entry& a, const entry& b) {
        // Unlocked entries order first, then the earlier time wins, so min_element finds the
        // unlocked entry idle longest or else the lock that ends soonest.
        if (a.locked != b.locked) return !a.locked;
        const int32_t a_time = a.locked ? a.locked_until : a.last_failure;
        const int32_t b_time = b.locked ? b.locked_until : b.last_failure;
        return process_clock::elapsed(a_time, b_time) < 0;
    });
    *displaced = entry{host};
    return *displaced;
}
