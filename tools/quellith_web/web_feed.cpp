/*
 * Hands snapshots of the match to the HTTP side. publish builds a web_frame, reusing the previous
 * contents and feed when they did not change, and wakes waiters under one mutex. Readers copy the
 * frame or wait for a newer one. sse_events turns the difference between two frames into
 * Server-Sent Events.
 */
#include "quellith_web/web_feed.h"

#include "quellith_web/state_json.h"

using nlohmann::json;

void web_feed::publish(const match_state& state, const std::string& link, const json& extra, bool rewritten)
{
    // Built outside the lock: readers keep reading the previous frame meanwhile.
    std::shared_ptr<const json> contents, feed;
    std::shared_ptr<const std::string> contents_text;
    {
        std::lock_guard lock(mutex);
        // Reuse needs the same contents_version and no rewrite. A rewrite always rebuilds both,
        // because the new state does not continue the one they came from.
        if (!rewritten && frame.contents && frame.contents_version == state.contents_version) {
            contents = frame.contents;
            contents_text = frame.contents_text;
        }
        if (!rewritten && frame.feed && frame.feed_seq == state.feed_seq) feed = frame.feed;
    }
    if (!contents) {
        contents = std::make_shared<const json>(contents_json(state));
        contents_text = std::make_shared<const std::string>(dump_json(*contents));
    }
    json live = live_json(state, link);
    // Keys in extra overwrite live keys of the same name.
    for (const auto& [key, value] : extra.items()) live[key] = value;
    auto live_text = std::make_shared<const std::string>(dump_json(live));
    if (!feed) feed = std::make_shared<const json>(feed_json(state, 0));

    std::lock_guard lock(mutex);
    ++frame.seq;
    // Readers compare epochs, so a changed epoch makes sse_events resend everything.
    if (rewritten) ++frame.epoch;
    frame.contents_version = state.contents_version;
    frame.feed_seq = state.feed_seq;
    frame.contents = std::move(contents);
    frame.contents_text = std::move(contents_text);
    frame.live = std::make_shared<const json>(std::move(live));
    frame.live_text = std::move(live_text);
    frame.feed = std::move(feed);
    changed.notify_all();
}

web_frame web_feed::latest() const
{
    std::lock_guard lock(mutex);
    return frame;
}

std::optional<web_frame> web_feed::wait_newer(int64_t seq, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    changed.wait_for(lock, timeout, [&] { return is_stopped || frame.seq > seq; });
    // Stopping takes precedence over a newer frame: once stopped, every waiter gets nothing.
    if (is_stopped) return std::nullopt;
    return frame;
}

void web_feed::stop()
{
    std::lock_guard lock(mutex);
    is_stopped = true;
    changed.notify_all();
}

bool web_feed::stopped() const
{
    std::lock_guard lock(mutex);
    return is_stopped;
}

std::string web_feed::state_document() const
{
    const web_frame now = latest();
    json document;
    // Before the first publish the pointers are empty, so the document carries empty objects and
    // an empty feed.
    document["contents"] = now.contents ? *now.contents : json::object();
    document["live"] = now.live ? *now.live : json::object();
    document["feed"] = now.feed ? *now.feed : json::array();
    return dump_json(document);
}

namespace {

void add_event(std::string& out, const char* name, const std::string& data)
{
    out += "event: ";
    out += name;
    out += "\ndata: ";
    out += data;
    out += "\n\n";
}

} // namespace

std::string sse_events(const std::optional<web_frame>& previous, const web_frame& next)
{
    std::string out;
    if (!next.live_text) return out;
    const bool fresh = !previous || previous->epoch != next.epoch;
    if (fresh || previous->contents_version != next.contents_version) add_event(out, "contents", *next.contents_text);

    // A feed number that went back means the history went back, so the reader gets every kept line
    // with reset true.
    const bool reset = fresh || next.feed_seq < previous->feed_seq;
    if (reset || next.feed_seq > previous->feed_seq) {
        const int64_t after = reset ? 0 : previous->feed_seq;
        json lines = json::array();
        for (const json& line : *next.feed)
            if (line["seq"].get<int64_t>() > after) lines.push_back(line);
        add_event(out, "feed", dump_json(json{{"reset", reset}, {"lines", lines}}));
    }
    add_event(out, "live", *next.live_text);
    return out;
}
