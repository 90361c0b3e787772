#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "quellith_web/match_state.h"

// One published view of the match, shared read-only by every HTTP stream: the main
// thread builds it once, and a hundred browsers only copy pointers to it.
struct web_frame {
    int64_t seq = 0;   // grows with every publish
    int64_t epoch = 0; // changes when the history was rewritten (a replay seek)
    int64_t contents_version = -1;
    int64_t feed_seq = 0;
    std::shared_ptr<const nlohmann::json> contents;
    std::shared_ptr<const nlohmann::json> live;
    std::shared_ptr<const nlohmann::json> feed; // every kept line, oldest first
    std::shared_ptr<const std::string> contents_text;
    std::shared_ptr<const std::string> live_text;
};

// The hand-over between the thread that follows the match and the HTTP threads. A slow
// reader never holds up the publisher or the other readers: each takes the newest frame
// when it is ready and skips what it missed.
class web_feed {
public:
    // `rewritten`: the state does not continue the previous one (a replay jumped), so
    // every reader starts over. `extra` is merged into the live part (the replay controls).
    void publish(const match_state& state, const std::string& link, const nlohmann::json& extra, bool rewritten);

    web_frame latest() const;
    // The first frame newer than `seq`, waiting at most `timeout`; the same frame again
    // when nothing newer came; nothing once the feed is stopped.
    std::optional<web_frame> wait_newer(int64_t seq, std::chrono::milliseconds timeout);
    void stop();
    bool stopped() const;

    // The whole state in one document, for GET /api/state.
    std::string state_document() const;

    // Streams open now; the HTTP side keeps it.
    std::atomic<int> streams{0};

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    web_frame frame;
    bool is_stopped = false;
};

// The Server-Sent Events one stream writes for `next`, given what it wrote before
// (`previous`, empty for the first). Contents go again only when they changed; feed lines
// go once each, or all again after a rewrite.
std::string sse_events(const std::optional<web_frame>& previous, const web_frame& next);
