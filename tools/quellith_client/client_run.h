#pragma once
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "quellith_client/client_options.h"
#include "quellith_client/client_session.h"
#include "quellith_client/recording.h"

// Exit statuses of the tool.
enum : int {
    CLIENT_EXIT_DONE = 0,      // finished; with --say: an answer came
    CLIENT_EXIT_NO_ANSWER = 1, // --say got no answer in time, or a load connection got no world state
    CLIENT_EXIT_NO_LINK = 2,   // no connection, a refused build, or a lost connection
    CLIENT_EXIT_USAGE = 64,    // the command line was not understood
};

// One run of the tool: its connections and the rule that says when it is over. Driven
// by the caller's clock so tests step it by hand; `step` never waits.
class client_run {
public:
    client_run(const client_options& options, std::ostream& out, std::ostream& err);

    // Starts every connection; false (reported on `err`) when one cannot even start.
    bool open(int32_t now_ms);
    // One pass over every connection; false once the run is over.
    bool step(int32_t now_ms);
    // Closes the connections, prints the measurements of a load run, and gives the
    // exit status.
    int finish(int32_t now_ms);

    const std::vector<std::unique_ptr<client_session>>& sessions() const { return connections; }

private:
    bool over(int32_t now_ms);
    bool say_only() const;
    bool start_recording(int32_t now_ms);

    const client_options& options;
    std::ostream& out;
    std::ostream& err;
    std::vector<std::unique_ptr<client_session>> connections;
    int32_t started_ms = 0;
    std::optional<int> status; // set when the run ended for a reason of its own
    std::ofstream record_file;
    std::unique_ptr<recording_writer> recorder;
};

// The whole tool: parses nothing, runs until the run is over or `stop` becomes non-zero
// (Ctrl-C), on the process clock. Returns the exit status.
int run_client(const client_options& options, std::ostream& out, std::ostream& err,
               const volatile std::sig_atomic_t& stop);
