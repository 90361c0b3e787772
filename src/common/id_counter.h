#pragma once
#include <cstdint>
#include <limits>
#include <vector>

// Every id counter (clients, game actions, each registry's records, physics records) takes
// its next id here. Ids run from 1 up to the top of int32. A counter at the top does not
// overflow: it starts again from 1, and any id a record in `in_use` still holds is skipped,
// so two live records never share an id. Stopping at the top instead would mean either
// issuing the top id twice or refusing to create records (no player could join, no goal
// could be counted) on a server that runs long enough.
//
// The search ends: among in_use.size() + 1 consecutive candidates at least one is free.
template <class T>
int32_t next_id(int32_t& counter, const std::vector<T*>& in_use)
{
    for (;;) {
        counter = counter <= 0 || counter == std::numeric_limits<int32_t>::max() ? 1 : counter + 1;
        bool taken = false;
        for (const T* record : in_use)
            if (record->id == counter) {
                taken = true;
                break;
            }
        if (!taken) return counter;
    }
}
