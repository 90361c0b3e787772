/*
 * Serves the viewer over HTTP with cpp-httplib: the page, a JSON snapshot of the feed, one
 * Server-Sent Events stream per viewer and, in replay mode, POST routes that queue playback
 * commands. The constructor registers the routes, start binds and runs the listener on its own
 * thread, and stop wakes the feed before stopping the server so stream handlers blocked on it
 * return and the thread can be joined. The feed's streams counter is shared by all handler threads
 * and caps open event streams. Replay commands pass from handler threads to the caller through a
 * mutex-guarded vector that take_commands drains.
 */
#include "quellith_web/web_http.h"

#include <charconv>
#include <cmath>

#include <httplib.h>

#include "quellith_web/web_page.h"

namespace {

using namespace std::chrono_literals;

// A stream with nothing new writes a comment this often, so a browser that went away is
// noticed and its thread freed.
constexpr auto STREAM_KEEPALIVE = 5s;

// Returns the named parameter as a finite double, or nothing when it is absent or not wholly a
// number; "2.5" gives 2.5, while "2.5x", "" and "inf" give nothing.
std::optional<double> number_parameter(const httplib::Request& request, const char* name)
{
    if (!request.has_param(name)) return std::nullopt;
    const std::string text = request.get_param_value(name);
    double value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects partial parses such as "12ms", and isfinite rejects "nan" and "inf",
    // which from_chars itself accepts.
    if (failure != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

web_http::web_http(web_feed& feed, bool replay, int max_streams)
    : feed(feed), replay(replay), max_streams(max_streams), server(std::make_unique<httplib::Server>())
{
    // Every open stream holds a thread; leave room for the page and state requests.
    const size_t threads = static_cast<size_t>(max_streams) + 16;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // A browser that stops reading can hold a write for about 5 seconds at most, and an idle
    // keep-alive connection for 1 second.
    server->set_keep_alive_timeout(1);
    server->set_write_timeout(5, 0);
    add_routes();
    if (replay) add_replay_routes();
}

web_http::~web_http()
{
    // The listener thread uses server, so it has to be joined before the server goes; destroying a
    // still-joinable std::thread would terminate the program.
    stop();
}

void web_http::add_routes()
{
    server->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(web_page_html(), "text/html; charset=utf-8");
    });
    server->Get("/api/state", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(feed.state_document(), "application/json");
    });
    server->Get("/events", [this](const httplib::Request&, httplib::Response& response) {
        // fetch_add returns the count before this request, so the slot is taken atomically: with a
        // limit of 128 the 129th request sees 128, gives its slot back and gets 503. An accepted
        // stream gives its slot back in the releaser passed last to set_chunked_content_provider.
        if (feed.streams.fetch_add(1) >= max_streams) {
            feed.streams.fetch_sub(1);
            response.status = 503;
            response.set_content("too many viewers\n", "text/plain");
            return;
        }
        response.set_header("Cache-Control", "no-store");
        // What this stream has seen: the frame number, and the last frame it wrote.
        struct stream_state {
            // -1 means no frame seen yet; seen is what this stream passes to wait_newer.
            int64_t seen = -1;
            // Kept so sse_events receives the previous frame sent on this stream along with the
            // new one.
            std::optional<web_frame> written;
        };
        // Held by shared_ptr because the provider lambda outlives this handler and needs the same
        // state on every call.
        auto stream = std::make_shared<stream_state>();
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, stream](size_t, httplib::DataSink& sink) {
                // Blocks up to STREAM_KEEPALIVE for a frame newer than seen; an empty result, as
                // after feed.stop(), ends the stream.
                std::optional<web_frame> next = feed.wait_newer(stream->seen, STREAM_KEEPALIVE);
                if (!next || !sink.is_writable()) return false;
                // A frame with the same number (nothing new within the wait) or without live_text
                // gets only an SSE comment line, which browsers ignore but which fails once the
                // client has gone.
                if (next->seq == stream->seen || !next->live_text) {
                    stream->seen = next->seq;
                    static const std::string keepalive = ": keepalive\n\n";
                    return sink.write(keepalive.data(), keepalive.size());
                }
                stream->seen = next->seq;
                // Built before written is replaced, so the events are made from the previous frame
                // and the new one.
                const std::string events = sse_events(stream->written, *next);
                stream->written = std::move(next);
                return sink.write(events.data(), events.size());
            },
            [this](bool) { feed.streams.fetch_sub(1); });
    });
}

void web_http::add_replay_routes()
{
    // Every route captures this helper by value; play and pause store a value of 0.
    auto command = [this](const std::string& action, std::optional<double> value) {
        std::lock_guard lock(commands_mutex);
        commands.push_back({action, value.value_or(0)});
    };
    for (const char* action : {"play", "pause"}) {
        server->Post(std::string("/api/replay/") + action,
                     [command, action](const httplib::Request&, httplib::Response& response) {
                         command(action, std::nullopt);
                         response.status = 204;
                     });
    }
    server->Post("/api/replay/speed", [command](const httplib::Request& request, httplib::Response& response) {
        std::optional<double> value = number_parameter(request, "value");
        // Speed must lie in (0, 64]: 0.5 and 64 are accepted, while 0, 100 or a missing value get
        // 400.
        if (!value || *value <= 0 || *value > 64) {
            response.status = 400;
            return;
        }
        command("speed", value);
        response.status = 204;
    });
    server->Post("/api/replay/seek", [command](const httplib::Request& request, httplib::Response& response) {
        std::optional<double> value = number_parameter(request, "ms");
        // Only a negative or missing position is refused here; no upper limit is checked.
        if (!value || *value < 0) {
            response.status = 400;
            return;
        }
        command("seek", value);
        response.status = 204;
    });
}

bool web_http::start(const std::string& address, uint16_t port)
{
    int bound = -1;
    // bind_to_any_port returns the chosen port or -1, while bind_to_port returns a bool, so both
    // paths end with a port number in bound.
    if (port == 0)
        bound = server->bind_to_any_port(address);
    else if (server->bind_to_port(address, port))
        bound = port;
    if (bound <= 0) {
        last_error = "cannot listen on " + address + ":" + std::to_string(port);
        return false;
    }
    bound_port = static_cast<uint16_t>(bound);
    listener = std::thread([this] { server->listen_after_bind(); });
    return true;
}

void web_http::stop()
{
    // Streams waiting for the next frame wake up and end, so the threads can be joined.
    feed.stop();
    // Joins only when start succeeded; the feed is stopped first so no handler stays blocked in
    // wait_newer for up to the keepalive.
    if (listener.joinable()) {
        server->stop();
        listener.join();
    }
}

std::vector<replay_command> web_http::take_commands()
{
    std::lock_guard lock(commands_mutex);
    // Swaps the queue out under the lock, leaving it empty; the commands come back in arrival
    // order.
    return std::exchange(commands, {});
}
