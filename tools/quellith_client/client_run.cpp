/*
 * Drives one run of the headless client. The run opens one session, or one per load connection,
 * and steps them all on each pass. It decides after every pass whether the run is over and why,
 * then turns that reason into the exit status. The run's status is set at most once by the run
 * itself; once set, step stops the loop and finish returns it unchanged. run_client wraps this in
 * ENet setup and teardown and polls every millisecond on the process clock until the run ends or
 * the stop flag is raised.
 */
#include "quellith_client/client_run.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "common/clock.h"

client_run::client_run(const client_options& options, std::ostream& out, std::ostream& err)
    : options(options), out(out), err(err)
{}

bool client_run::say_only() const
{
    return !options.say.empty() && !options.play && !options.stand && options.load_connections == 0;
}

bool client_run::start_recording(int32_t now_ms)
{
    // Truncates any earlier file. An unwritable path counts as a usage error (status 64), not a
    // link failure.
    record_file.open(options.record_path, std::ios::binary | std::ios::trunc);
    if (!record_file) {
        err << "quellith-client: cannot write " << options.record_path << std::endl;
        status = CLIENT_EXIT_USAGE;
        return false;
    }
    recorder = std::make_unique<recording_writer>(record_file, now_ms);
    recording_writer& writer = *recorder;
    // Only the first connection is recorded; the parser refuses --record together with --load or
    // --hostile. The observer holds a reference to the writer owned by `recorder`.
    connections.front()->raw_observer = [&writer](const network_packet& packet, uint8_t channel, int32_t at_ms) {
        writer.message(at_ms, channel, packet.getData(), packet.getDataSize());
    };
    return true;
}

bool client_run::open(int32_t now_ms)
{
    started_ms = now_ms;
    // Without --load there is still one connection.
    const int count = std::max(1, options.load_connections);
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<client_session>(options, i, out));
        // Opening stops at the first session that fails. Sessions already pushed stay in the
        // vector, so finish still closes them.
        if (!connections.back()->open()) {
            err << "quellith-client: " << connections.back()->link_error() << std::endl;
            status = CLIENT_EXIT_NO_LINK;
            return false;
        }
    }
    return options.record_path.empty() || start_recording(now_ms);
}

bool client_run::step(int32_t now_ms)
{
    // A status means the run already ended for a reason of its own, so no session is stepped
    // again.
    if (status) return false;
    for (const std::unique_ptr<client_session>& session : connections) session->step(now_ms);
    return !over(now_ms);
}

bool client_run::over(int32_t now_ms)
{
    const int32_t elapsed = now_ms - started_ms;
    // Hostile runs ignore refusal, loss and the handshake wait, since sessions reconnect by
    // themselves. They end only on their duration, and with no duration only on the stop flag.
    if (options.hostile_rate > 0) return options.duration_ms > 0 && elapsed >= options.duration_ms;
    for (const std::unique_ptr<client_session>& session : connections) {
        if (session->refused()) {
            status = CLIENT_EXIT_NO_LINK;
            return true;
        }
        if (session->link_state() == server_link::state::lost) {
            if (recorder) recorder->link_lost(now_ms);
            err << "quellith-client: the server closed the connection" << std::endl;
            status = CLIENT_EXIT_NO_LINK;
            return true;
        }
        // Until the game contents are in, the wait bounds the handshake.
        if (!session->has_contents() && elapsed >= options.wait_ms) {
            err << "quellith-client: no answer from " << options.host << ':' << options.port << " within "
                << options.wait_ms << " ms" << std::endl;
            status = CLIENT_EXIT_NO_LINK;
            return true;
        }
    }
    const client_session& first = *connections.front();
    // Say-only waits for the lines to go out, then ends when there are at least as many answers as
    // lines, or when the wait has passed since sending. For example, two lines with one answer by
    // the deadline exit 0; with none they exit 1.
    if (say_only()) {
        if (!first.said()) return false;
        const bool all_answered = first.answers() >= static_cast<int>(options.say.size());
        if (all_answered || now_ms - *first.said_at() >= options.wait_ms) {
            status = first.answers() > 0 ? CLIENT_EXIT_DONE : CLIENT_EXIT_NO_ANSWER;
            if (first.answers() == 0)
                err << "quellith-client: no answer within " << options.wait_ms << " ms" << std::endl;
            return true;
        }
        return false;
    }
    // Load runs always reach this line with a duration, set by the parser.
    if (options.duration_ms > 0) return elapsed >= options.duration_ms;
    // Neither watching nor playing: a check that the server lets us in.
    if (!options.dump && !options.play && !options.stand) return first.has_contents();
    // Dumping, playing or standing with no duration runs until the stop flag.
    return false;
}

int client_run::finish(int32_t now_ms)
{
    // Sessions are closed and the recording is flushed on every path, including a failed open.
    for (const std::unique_ptr<client_session>& session : connections) session->close();
    if (recorder) recorder->flush();
    if (status) return *status;
    if (options.hostile_rate > 0) {
        const client_session& hostile = *connections.front();
        out << "hostile messages sent=" << hostile.hostile_sent() << " reconnects=" << hostile.reconnects()
            << std::endl;
        return CLIENT_EXIT_DONE;
    }
    if (options.load_connections == 0) return CLIENT_EXIT_DONE;

    // Counts and per-second rates are summed across connections, while the gaps and the measured
    // seconds take the largest value. The total is therefore the aggregate rate over the longest
    // window.
    link_summary total;
    bool every_one_received = true;
    for (size_t i = 0; i < connections.size(); ++i) {
        link_summary summary = connections[i]->stats.summary(now_ms);
        out << describe_summary("connection " + std::to_string(i + 1), summary) << std::endl;
        every_one_received = every_one_received && summary.world_states > 0;
        total.world_states += summary.world_states;
        total.messages += summary.messages;
        total.bytes += summary.bytes;
        total.world_states_per_second += summary.world_states_per_second;
        total.bytes_per_second += summary.bytes_per_second;
        total.longest_gap_ms = std::max(total.longest_gap_ms, summary.longest_gap_ms);
        total.longest_server_gap_ms = std::max(total.longest_server_gap_ms, summary.longest_server_gap_ms);
        total.late_world_states += summary.late_world_states;
        total.seconds = std::max(total.seconds, summary.seconds);
    }
    out << describe_summary("total of " + std::to_string(connections.size()), total) << std::endl;
    // A single connection with no world state turns the whole load run into status 1.
    return every_one_received ? CLIENT_EXIT_DONE : CLIENT_EXIT_NO_ANSWER;
}

int run_client(const client_options& options, std::ostream& out, std::ostream& err,
               const volatile std::sig_atomic_t& stop)
{
    if (enet_initialize() != 0) {
        err << "quellith-client: ENet could not be initialised" << std::endl;
        return CLIENT_EXIT_NO_LINK;
    }
    // Overwritten by finish on every path through the block below.
    int status = CLIENT_EXIT_NO_LINK;
    {
        client_run run(options, out, err);
        if (run.open(process_clock::now())) {
            // The tool may wait between passes (the server may not): a millisecond keeps
            // a single core's load low without delaying anything a person could see.
            while (!stop && run.step(process_clock::now())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // finish runs even when open failed, so the status set by open or start_recording reaches
        // the caller.
        status = run.finish(process_clock::now());
    }
    enet_deinitialize();
    return status;
}
