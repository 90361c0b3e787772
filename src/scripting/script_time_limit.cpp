/*
 * Installs a counting line callback that aborts a script call once its limit has passed since
 * start_ms.
 */
#include "scripting/script_time_limit.h"

#include <angelscript.h>

#include "common/clock.h"

using namespace AngelScript;

script_time_limit::script_time_limit(asIScriptContext& context, int32_t start, int32_t limit)
    : start_ms(start), limit_ms(limit)
{
    if (limit_ms > 0) context.SetLineCallback(asFUNCTION(line_callback), this, asCALL_CDECL);
}

void script_time_limit::line_callback(asIScriptContext* context, void* self)
{
    auto* limit = static_cast<script_time_limit*>(self);
    // Only every CHECK_INTERVAL-th cue reads the clock.
    if (--limit->statements_until_check > 0) return;
    limit->statements_until_check = CHECK_INTERVAL;
    if (process_clock::elapsed(process_clock::now(), limit->start_ms) >= limit->limit_ms) {
        // ran_out lets the caller tell a timeout from other aborts.
        limit->ran_out = true;
        context->Abort();
    }
}
