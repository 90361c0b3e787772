#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Password guessing through the admin command: after this many wrong passwords from one
// address, that address is refused for the lockout time, whatever connection it uses,
// without its password being compared.
inline constexpr int32_t ADMIN_MAXIMUM_FAILED_ATTEMPTS = 5;
inline constexpr int32_t ADMIN_LOCKOUT_MS = 60 * 1000;
// Addresses remembered at once. Each entry is a few bytes; the bound keeps a flood of
// addresses from growing the table without limit.
inline constexpr size_t ADMIN_LOCKOUT_TABLE_SIZE = 1024;

// Wrong admin passwords counted per source address (IPv4, as ENet holds it), across
// connections, so reconnecting gives no fresh tries. A count with no wrong password for a
// lockout time is forgotten, and a right password clears the address's count.
//
// When the table is full, a new address first takes the place of an entry that has run
// out; failing that, of the unlocked entry idle longest; and only when every entry is
// locked, of the lock that ends soonest. Someone who controls over a thousand addresses
// can push a lockout out that way, but such a guesser has a thousand fresh addresses to
// guess from anyway.
class admin_lockout {
public:
    // True while the address is locked out. A lockout that has run out is lifted here.
    bool refused(uint32_t host, int32_t now);
    void record_failure(uint32_t host, int32_t now);
    void record_success(uint32_t host);
    size_t size() const { return entries.size(); }

private:
    struct entry {
        uint32_t host = 0;
        int32_t failures = 0;
        int32_t last_failure = 0;
        int32_t locked_until = 0;
        bool locked = false;
    };
    entry* find(uint32_t host);
    bool expired(const entry& e, int32_t now) const;
    entry& slot_for(uint32_t host, int32_t now);

    std::vector<entry> entries;
};
