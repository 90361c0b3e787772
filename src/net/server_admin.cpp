#include "net/server_admin.h"

#include "common/clock.h"
#include "net/client.h"

bool admin_attempts_refused(client& sender, int32_t now)
{
    if (!sender.admin_locked) return false;
    // Compared as a difference, so the lockout ends properly across the clock's wrap.
    if (process_clock::elapsed(now, sender.admin_locked_until) < 0) return true;
    sender.admin_locked = false;
    sender.failed_admin_attempts = 0;
    return false;
}

void record_failed_admin_attempt(client& sender, int32_t now)
{
    if (++sender.failed_admin_attempts < ADMIN_MAXIMUM_FAILED_ATTEMPTS) return;
    sender.admin_locked = true;
    sender.admin_locked_until = static_cast<int32_t>(static_cast<uint32_t>(now) + ADMIN_LOCKOUT_MS);
}
