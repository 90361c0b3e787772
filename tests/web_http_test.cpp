/*
 * Starts the viewer's web_http in-process on a system-chosen loopback port and drives it with an
 * httplib client. A web_feed is published to before each request, and the tests read back the
 * page, the JSON state document and the server-sent event stream. They also check how sse_events
 * reduces the difference between two frames, how the replay endpoints validate and queue requests,
 * and the limit on open streams.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include "quellith_web/state_json.h"
#include "quellith_web/web_http.h"

// The viewer's HTTP side in-process on a free loopback port: the page, the state document,
// the event stream's contents and the replay requests.

namespace {

// The mod name, the team score of 2 and the chat line are the values the tests look for in the
// JSON.
match_state small_match()
{
    match_state state;
    state.apply(server_mod_message{"small"});
    team_listing home;
    home.id = 1;
    home.name = L"Home";
    home.score = 2;
    state.apply(home);
    state.apply(chat_to_client_message{0, 0, L"hello"});
    return state;
}

struct http_fixture {
    // Port 0 lets the system choose; the client then connects to http.port(). The read timeout
    // bounds a test whose server never answers. The replay flag turns the replay routes on, and
    // max_streams caps how many event streams may be open.
    explicit http_fixture(bool replay, int max_streams = 8) : http(feed, replay, max_streams)
    {
        EXPECT_TRUE(http.start("127.0.0.1", 0)) << http.error();
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        client->set_read_timeout(5, 0);
    }
    web_feed feed;
    web_http http;
    std::unique_ptr<httplib::Client> client;
};

} // namespace

TEST(web_http, ThePageAndTheStateDocument)
{
    http_fixture f(false);
    // The last argument false marks a frame that continues the history; true is used for a replay
    // jump.
    f.feed.publish(small_match(), "connected", nlohmann::json::object(), false);

    httplib::Result page = f.client->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<canvas id=\"rink\">"), std::string::npos);
    EXPECT_EQ(page->body.find("http://"), std::string::npos) << "the page fetches nothing from elsewhere";
    EXPECT_EQ(page->body.find("https://"), std::string::npos);

    httplib::Result state = f.client->Get("/api/state");
    ASSERT_TRUE(state);
    // parse throws on a body that is not JSON, which fails the test.
    const nlohmann::json document = nlohmann::json::parse(state->body);
    EXPECT_EQ(document["contents"]["server"]["mod"], "small");
    EXPECT_EQ(document["live"]["link"], "connected");
    EXPECT_EQ(document["live"]["teams"][0]["score"], 2);
    EXPECT_EQ(document["feed"][0]["text"], "hello");

    EXPECT_EQ(f.client->Post("/api/replay/play")->status, 404) << "no replay controls while live";
}

TEST(web_http, TheStreamSendsContentsFeedAndLive)
{
    http_fixture f(false);
    f.feed.publish(small_match(), "connected", nlohmann::json::object(), false);
    std::string received;
    // The stream never ends by itself: read until the first live frame, then cancel.
    f.client->Get("/events", [&](const char* data, size_t length) {
        received.append(data, length);
        return received.find("event: live") == std::string::npos;
    });
    // Each event is an event line followed by a data line. The frame must carry contents first,
    // then the feed, then live.
    const size_t contents = received.find("event: contents\ndata: {");
    const size_t feed = received.find("event: feed\ndata: {\"lines\":[{");
    const size_t live = received.find("event: live\ndata: {");
    ASSERT_NE(contents, std::string::npos) << received;
    ASSERT_NE(feed, std::string::npos) << received;
    ASSERT_NE(live, std::string::npos) << received;
    EXPECT_LT(contents, feed);
    EXPECT_LT(feed, live);
}

TEST(web_http, LaterFramesCarryOnlyWhatChanged)
{
    web_feed feed;
    match_state state = small_match();
    feed.publish(state, "connected", nlohmann::json::object(), false);
    // latest() is kept by value, so each frame stays as it was when it was published.
    const web_frame first = feed.latest();

    // This update changes only the game clock, so the difference from first carries the live event
    // and nothing else.
    state.apply(game_update_message{0, 19, {}, {}}); // the clock: live only
    feed.publish(state, "connected", nlohmann::json::object(), false);
    const web_frame second = feed.latest();
    EXPECT_EQ(sse_events(first, second).find("event: contents"), std::string::npos);
    EXPECT_EQ(sse_events(first, second).find("event: feed"), std::string::npos);

    state.apply(chat_to_client_message{0, 0, L"again"});
    feed.publish(state, "connected", nlohmann::json::object(), false);
    // Against the previous frame only the new line is sent, with reset false; the earlier line is
    // not sent again.
    const std::string with_line = sse_events(second, feed.latest());
    EXPECT_NE(with_line.find("\"reset\":false"), std::string::npos) << with_line;
    EXPECT_EQ(with_line.find("hello"), std::string::npos) << "a line goes once";
    EXPECT_NE(with_line.find("again"), std::string::npos);

    // A replay jump rewrites history: everything goes again, the feed from scratch.
    feed.publish(small_match(), "connected", nlohmann::json::object(), true);
    // Even against the older frame, the rewrite flag makes every part go out again, with reset
    // true.
    const std::string rewritten = sse_events(second, feed.latest());
    EXPECT_NE(rewritten.find("event: contents"), std::string::npos);
    EXPECT_NE(rewritten.find("\"reset\":true"), std::string::npos);
}

TEST(web_http, ReplayRequestsAreQueuedAndBadOnesRefused)
{
    http_fixture f(true);
    struct request {
        const char* path;
        int status;
    };
    // Four of the eight requests are refused with 400: a negative seek, a seek value that
    // overflows, a zero speed and a speed with no value. Only the four answered with 204 are
    // queued, in arrival order.
    for (const request& r : {request{"/api/replay/pause", 204}, request{"/api/replay/speed?value=4", 204},
                             request{"/api/replay/seek?ms=1500", 204}, request{"/api/replay/seek?ms=-1", 400},
                             request{"/api/replay/seek?ms=1e999", 400}, request{"/api/replay/speed?value=0", 400},
                             request{"/api/replay/speed", 400}, request{"/api/replay/play", 204}}) {
        httplib::Result result = f.client->Post(r.path);
        ASSERT_TRUE(result) << r.path;
        EXPECT_EQ(result->status, r.status) << r.path;
    }
    // take_commands drains the queue, so an immediate second call finds it empty.
    const std::vector<replay_command> commands = f.http.take_commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].action, "pause");
    EXPECT_EQ(commands[1].action, "speed");
    EXPECT_EQ(commands[1].value, 4);
    EXPECT_EQ(commands[2].action, "seek");
    EXPECT_EQ(commands[2].value, 1500);
    EXPECT_EQ(commands[3].action, "play");
    EXPECT_TRUE(f.http.take_commands().empty());
}

TEST(web_http, StreamsBeyondTheLimitAreTurnedAway)
{
    // A limit of 0 means even the first stream is refused.
    http_fixture f(false, 0);
    httplib::Result result = f.client->Get("/events");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 503);
}
