/*
 * Runs the viewer. It loads a recording if one was asked for, initialises ENet and starts the HTTP
 * server, then polls either a replay_player or a live_follower in a loop on the process clock
 * until stop is set or the duration runs out. Each loop marks a frame as pending when something
 * changes, and publish_pacer limits how often a pending frame is published into the shared
 * web_feed that the HTTP threads stream from. Replay requests from the page are applied only in
 * the replay loop, between advances. The HTTP server and the feed are torn down before ENet is
 * deinitialised.
 */
#include "quellith_web/web_run.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <enet/enet.h>

#include "common/clock.h"
#include "quellith_web/live_follower.h"
#include "quellith_web/replay_player.h"
#include "quellith_web/web_http.h"

namespace {

// While a replay plays, the seek bar moves even when no record falls due.
constexpr int32_t CONTROLS_REFRESH_MS = 250;

// Decides when the next frame may go out: every change, or at most `rate` a second.
class publish_pacer {
public:
    // The interval is in whole milliseconds: rate 30 gives 33 ms, rate 1000 gives 1 ms, and rate 0
    // gives 0, so every pass is due.
    explicit publish_pacer(int rate) : interval_ms(rate > 0 ? 1000 / rate : 0) {}
    bool due(int32_t now_ms)
    {
        // The first call is always due because no time has been recorded yet.
        if (last_ms && process_clock::elapsed(now_ms, *last_ms) < interval_ms) return false;
        last_ms = now_ms;
        return true;
    }

private:
    int32_t interval_ms;
    std::optional<int32_t> last_ms;
};

bool over(const web_options& options, int32_t started_ms, int32_t now_ms)
{
    // A duration of 0 never ends the run.
    return options.duration_ms > 0 && process_clock::elapsed(now_ms, started_ms) >= options.duration_ms;
}

void pause_a_moment()
{
    // The viewer may wait between passes (the game server may not): a millisecond keeps
    // the load low without delaying anything a person could see.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int run_replay(const web_options& options, replay_player& player, web_feed& feed, web_http& http,
               const volatile std::sig_atomic_t& stop)
{
    publish_pacer pacer(options.rate);
    const int32_t started = process_clock::now();
    int32_t last = started, last_controls = started;
    // Both start true so the first pass publishes and passes rewritten to publish; a seek sets
    // rewritten again for the next frame published.
    bool pending = true, rewritten = true;
    while (!stop && !over(options, started, process_clock::now())) {
        const int32_t now = process_clock::now();
        for (const replay_command& command : http.take_commands()) {
            if (command.action == "play")
                player.play();
            else if (command.action == "pause")
                player.pause();
            else if (command.action == "speed")
                player.set_speed(command.value);
            else if (command.action == "seek") {
                player.seek(command.value);
                rewritten = true;
            }
            // Every command, even one that changes nothing, leads to a new publish so viewers see
            // the updated controls.
            pending = true;
        }
        // The player is advanced by the wall time since the last pass, and a true result marks the
        // state as changed.
        if (player.advance(process_clock::elapsed(now, last))) pending = true;
        last = now;
        // While playing, the frame goes out at least every 250 ms so the seek position keeps
        // moving.
        if (player.is_playing() && process_clock::elapsed(now, last_controls) >= CONTROLS_REFRESH_MS) pending = true;
        // When the pacer is not due, pending stays set and the change goes out on the next due
        // pass, so no change is lost.
        if (pending && pacer.due(now)) {
            nlohmann::json extra = {{"replay", player.controls_json()}};
            feed.publish(player.state(), player.link(), extra, rewritten);
            pending = rewritten = false;
            last_controls = now;
        }
        pause_a_moment();
    }
    return WEB_EXIT_DONE;
}

int run_live(const web_options& options, web_feed& feed, std::ostream& err, const volatile std::sig_atomic_t& stop)
{
    std::ofstream record_file;
    std::unique_ptr<recording_writer> recorder;
    const int32_t started = process_clock::now();
    if (!options.record_path.empty()) {
        // An existing file at this path is truncated.
        record_file.open(options.record_path, std::ios::binary | std::ios::trunc);
        if (!record_file) {
            err << "quellith-web: cannot write " << options.record_path << std::endl;
            return WEB_EXIT_NO_LINK;
        }
        recorder = std::make_unique<recording_writer>(record_file, started);
    }
    live_follower follower(options);
    follower.record_to(recorder.get());
    // Failing to open is reported but not fatal; the loop still runs and calls step.
    if (!follower.open(started)) err << "quellith-web: " << follower.error() << "; trying again" << std::endl;
    publish_pacer pacer(options.rate);
    bool pending = true;
    int32_t last_flush = started;
    while (!stop && !over(options, started, process_clock::now())) {
        const int32_t now = process_clock::now();
        if (follower.step(now)) pending = true;
        if (pending && pacer.due(now)) {
            // Live frames carry no extra controls and are never marked as rewritten.
            feed.publish(follower.state(), follower.link(), nlohmann::json::object(), false);
            pending = false;
        }
        // A recording cut by a crash loses at most the last second.
        if (recorder && process_clock::elapsed(now, last_flush) >= 1000) {
            recorder->flush();
            last_flush = now;
        }
        pause_a_moment();
    }
    follower.close();
    // Flushed once more after close so the last messages reach the file.
    if (recorder) recorder->flush();
    return WEB_EXIT_DONE;
}

} // namespace

int run_web(const web_options& options, std::ostream& out, std::ostream& err, const volatile std::sig_atomic_t& stop)
{
    std::unique_ptr<replay_player> player;
    if (!options.replay_path.empty()) {
        // The whole recording is read before ENet or HTTP start, so a bad file ends the run with
        // status 1 before anything listens.
        recording_contents recording = read_recording_file(options.replay_path);
        if (!recording.error.empty()) {
            err << "quellith-web: " << options.replay_path << ": " << recording.error << std::endl;
            return WEB_EXIT_BAD_RECORDING;
        }
        player = std::make_unique<replay_player>(std::move(recording.entries));
    }
    if (enet_initialize() != 0) {
        err << "quellith-web: ENet could not be initialised" << std::endl;
        return WEB_EXIT_NO_LINK;
    }
    int status = WEB_EXIT_DONE;
    {
        web_feed feed;
        // The replay routes are registered only when a recording is being played.
        web_http http(feed, player != nullptr, options.max_viewers);
        if (!http.start(options.http_address, options.http_port)) {
            err << "quellith-web: " << http.error() << std::endl;
            status = WEB_EXIT_NO_LINK;
        } else {
            out << "quellith-web: serving http://" << options.http_address << ':' << http.port() << "/" << std::endl;
            status = player ? run_replay(options, *player, feed, http, stop) : run_live(options, feed, err, stop);
        }
        // Called explicitly so streams and the listener end while the feed still exists; http is
        // destroyed before feed at the end of this scope, and both are gone before
        // enet_deinitialize.
        http.stop();
    }
    enet_deinitialize();
    return status;
}
