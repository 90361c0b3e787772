#pragma once
#include <atomic>
#include <cstdint>

// What a script holds instead of a raw pointer to an engine record. The engine frees its
// records whenever the match needs it (every puck and skater at each faceoff, everything
// at a mod reload), while a mod may keep a handle in a global for as long as it likes. So
// the script's handles point at a small counted shell, and only the shell points at the
// record: the record's anchor clears that pointer when the record goes, and every script
// access through a cleared shell raises "<kind> was removed" instead of reaching freed
// memory. The shell itself is freed with the last reference to it, the record's or a
// script's, so a mod that keeps handles across any number of faceoffs holds at most one
// shell per handle it still keeps.
class script_shell {
public:
    explicit script_shell(void* record) : record(record) { ++live; }
    script_shell(const script_shell&) = delete;
    script_shell& operator=(const script_shell&) = delete;

    void add_ref() { ++references; }
    void release()
    {
        if (--references == 0) delete this;
    }

    // Null once the record was removed.
    void* target() const { return record; }
    void detach() { record = nullptr; }

    // Shells that exist right now, for tests and diagnostics.
    static int64_t live_count() { return live.load(); }

private:
    ~script_shell() { --live; }

    void* record;
    int32_t references = 1; // the anchor's own
    static inline std::atomic<int64_t> live{0};
};

// A record's end of the link: made the first time the record is handed to a script, let
// go when the record is destroyed (or earlier, when the engine retires it).
class script_anchor {
public:
    script_anchor() = default;
    script_anchor(const script_anchor&) = delete;
    script_anchor& operator=(const script_anchor&) = delete;
    ~script_anchor() { detach(); }

    script_shell* shell_for(void* record)
    {
        if (!shell) shell = new script_shell(record);
        return shell;
    }

    // From now on scripts see the record as removed.
    void detach()
    {
        if (!shell) return;
        shell->detach();
        shell->release();
        shell = nullptr;
    }

private:
    script_shell* shell = nullptr;
};
