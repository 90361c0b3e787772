#pragma once
#include <cstdint>

class client;

// Password guessing through the admin command: after this many wrong passwords in a row
// one client record is refused for the lockout time, without its password being compared.
inline constexpr int32_t ADMIN_MAXIMUM_FAILED_ATTEMPTS = 5;
inline constexpr int32_t ADMIN_LOCKOUT_MS = 60 * 1000;

// True while the client is locked out; a lockout that has run out is lifted here and the
// client gets a fresh set of attempts.
bool admin_attempts_refused(client& sender, int32_t now);
void record_failed_admin_attempt(client& sender, int32_t now);
