/*
 * Builds the Prometheus families the metrics endpoint serves from a server_metrics reading and a
 * process_figures reading. collect_metric_families appends the loop, physics, script, network,
 * match and process groups in that fixed order. Each add_ function turns atomic counters, gauges
 * and microsecond histograms into ClientMetric samples. read_process_figures fills the process
 * group from getrusage and /proc, and metrics_text serialises the same families to the text format
 * as one string.
 */
#include "app/metrics_exposition.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <prometheus/text_serializer.h>

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

// Histograms and the script time counter store whole microseconds; dividing by this gives seconds,
// the unit the family names promise.
constexpr double MICROSECONDS_PER_SECOND = 1e6;

// Shared start of the counter and gauge samples: only the labels are set here, and the caller
// fills in the value.
ClientMetric labelled(std::vector<ClientMetric::Label> labels)
{
    ClientMetric sample;
    sample.label = std::move(labels);
    return sample;
}

ClientMetric counter_sample(double value, std::vector<ClientMetric::Label> labels = {})
{
    ClientMetric sample = labelled(std::move(labels));
    sample.counter.value = value;
    return sample;
}

ClientMetric gauge_sample(double value, std::vector<ClientMetric::Label> labels = {})
{
    ClientMetric sample = labelled(std::move(labels));
    sample.gauge.value = value;
    return sample;
}

// A histogram of whole units shown in base units: microseconds become seconds.
ClientMetric histogram_sample(const metric_histogram& histogram, double unit)
{
    // Count, sum and buckets below all come from this one snapshot rather than from separate reads
    // of the live histogram.
    const metric_histogram::snapshot taken = histogram.read();
    ClientMetric sample;
    sample.histogram.sample_count = taken.count();
    // A sum of 1,500,000 microseconds becomes 1.5 seconds.
    sample.histogram.sample_sum = static_cast<double>(taken.sum) / unit;
    const auto bounds = histogram.bounds();
    // Each finite bound pairs with the snapshot's cumulative count at the same index, so
    // cumulative needs at least as many entries as bounds; a bound of 5000 microseconds becomes
    // the 0.005 s bucket.
    for (size_t i = 0; i < bounds.size(); ++i)
        sample.histogram.bucket.push_back({taken.cumulative[i], static_cast<double>(bounds[i]) / unit});
    // The closing +Inf bucket holds every sample, so it equals sample_count.
    sample.histogram.bucket.push_back({taken.count(), std::numeric_limits<double>::infinity()});
    return sample;
}

MetricFamily family(const char* name, const char* help, MetricType type, std::vector<ClientMetric> samples)
{
    return MetricFamily{name, help, type, std::move(samples)};
}

MetricFamily counter(const char* name, const char* help, const metric_counter& value)
{
    // Unlabelled families with one sample; the integer reading becomes a double at scrape time.
    return family(name, help, MetricType::Counter, {counter_sample(static_cast<double>(value.value()))});
}

MetricFamily gauge(const char* name, const char* help, const metric_gauge& value)
{
    return family(name, help, MetricType::Gauge, {gauge_sample(static_cast<double>(value.value()))});
}

MetricFamily seconds_histogram(const char* name, const char* help, const metric_histogram& histogram)
{
    return family(name, help, MetricType::Histogram, {histogram_sample(histogram, MICROSECONDS_PER_SECOND)});
}

// Engine loop figures: the pass count, plus the duration, lateness and script-time histograms of
// each pass, all in seconds.
void add_loop_families(std::vector<MetricFamily>& out, const server_metrics& m)
{
    out.push_back(counter("quellith_passes_total", "Processing passes run by the engine loop.", m.passes));
    out.push_back(
        seconds_histogram("quellith_pass_duration_seconds", "Time one processing pass took.", m.pass_duration));
    out.push_back(seconds_histogram("quellith_pass_lateness_seconds",
                                    "How long after its due instant on the processing cadence a pass started.",
                                    m.pass_lateness));
    out.push_back(seconds_histogram("quellith_pass_script_seconds",
                                    "Time spent in script calls during one processing pass.", m.pass_script_time));
}

void add_physics_families(std::vector<MetricFamily>& out, const server_metrics& m)
{
    // One family with a 'stepper' label per stepper, so a query can sum or compare the three
    // counts instead of joining three names.
    out.push_back(family("quellith_physics_steps_total", "Physics steps taken, by stepper.", MetricType::Counter,
                         {counter_sample(static_cast<double>(m.full_steps.value()), {{"stepper", "full"}}),
                          counter_sample(static_cast<double>(m.split_steps.value()), {{"stepper", "split"}}),
                          counter_sample(static_cast<double>(m.iterative_steps.value()), {{"stepper", "iterative"}})}));
    out.push_back(seconds_histogram("quellith_physics_step_duration_seconds",
                                    "Time one physics step took, contacts included.", m.physics_step_duration));
    // A gauge, not a counter, because it holds only the last step's value.
    out.push_back(gauge("quellith_physics_largest_island_rows",
                        "Constraint rows of the largest island in the last physics step.", m.largest_island_rows));
    // Same labelled layout as the steps, with 'kind' separating skaters from objects.
    out.push_back(family("quellith_bodies_put_back_total",
                         "Bodies whose state was no longer finite after a step and were put back, by kind.",
                         MetricType::Counter,
                         {counter_sample(static_cast<double>(m.skaters_put_back.value()), {{"kind", "skater"}}),
                          counter_sample(static_cast<double>(m.objects_put_back.value()), {{"kind", "object"}})}));
}

void add_script_families(std::vector<MetricFamily>& out, const server_metrics& m)
{
    out.push_back(
        counter("quellith_script_calls_total", "Script calls made by the engine (outermost calls).", m.script_calls));
    // The stored counter is in microseconds; 2,500,000 is exposed as 2.5 seconds.
    out.push_back(
        family("quellith_script_seconds_total", "Time spent in script calls.", MetricType::Counter,
               {counter_sample(static_cast<double>(m.script_microseconds.value()) / MICROSECONDS_PER_SECOND)}));
    out.push_back(counter("quellith_script_exceptions_total", "Script calls that ended in a script exception.",
                          m.script_exceptions));
    out.push_back(counter("quellith_script_calls_stopped_total",
                          "Script calls the server stopped for running past a limit.", m.script_calls_stopped));
}

void add_network_families(std::vector<MetricFamily>& out, const server_metrics& m)
{
    out.push_back(
        counter("quellith_world_states_sent_total", "World states broadcast to connected peers.", m.world_states_sent));
    out.push_back(seconds_histogram("quellith_world_state_send_delay_seconds",
                                    "Time from a world state's stamp until the host sent it.",
                                    m.world_state_send_delay));
    out.push_back(counter("quellith_network_received_bytes_total", "UDP payload bytes the server host received.",
                          m.bytes_received));
    out.push_back(
        counter("quellith_network_sent_bytes_total", "UDP payload bytes the server host sent.", m.bytes_sent));
    out.push_back(counter("quellith_network_received_packets_total", "UDP datagrams the server host received.",
                          m.packets_received));
    out.push_back(
        counter("quellith_network_sent_packets_total", "UDP datagrams the server host sent.", m.packets_sent));
    // Build mismatch is the only refusal reason exposed, so this family carries one labelled
    // sample.
    out.push_back(family(
        "quellith_identifications_refused_total", "Identifications the server refused, by reason.", MetricType::Counter,
        {counter_sample(static_cast<double>(m.identifications_refused_build.value()), {{"reason", "build"}})}));
    out.push_back(
        counter("quellith_chat_lines_relayed_total", "Chat lines relayed to every client.", m.chat_lines_relayed));
    out.push_back(
        counter("quellith_chat_lines_refused_total", "Chat lines the server refused to relay.", m.chat_lines_refused));
}

void add_match_families(std::vector<MetricFamily>& out, const server_metrics& m)
{
    // Player, spectator and bot counts form one gauge family labelled by kind.
    out.push_back(family("quellith_clients", "Connected clients by kind (bots included).", MetricType::Gauge,
                         {gauge_sample(static_cast<double>(m.clients_players.value()), {{"kind", "player"}}),
                          gauge_sample(static_cast<double>(m.clients_spectators.value()), {{"kind", "spectator"}}),
                          gauge_sample(static_cast<double>(m.clients_bots.value()), {{"kind", "bot"}})}));
    out.push_back(gauge("quellith_client_slots", "Network peers the server host takes at most.", m.client_slots));
    // The help text is where scrapers learn what each state number means.
    out.push_back(gauge("quellith_game_state",
                        "Game state number (0 none, 1 pause, 2 round over, 3 team point, "
                        "4 game over, 5 complete pause, 6 faceoff).",
                        m.game_state));
    out.push_back(gauge("quellith_game_clock_seconds", "Game clock.", m.game_clock_seconds));
    out.push_back(gauge("quellith_game_round", "Round of the game (0: warm-up).", m.game_round));
    std::vector<ClientMetric> scores;
    // One sample per team row, labelled with both id and name; with no rows the family is still
    // emitted, with no samples.
    for (const team_score_metrics::team_row& row : m.teams.read())
        scores.push_back(
            gauge_sample(static_cast<double>(row.score), {{"team_id", std::to_string(row.id)}, {"team", row.name}}));
    out.push_back(family("quellith_team_score", "Score of each team.", MetricType::Gauge, std::move(scores)));
}

void add_process_families(std::vector<MetricFamily>& out, const process_figures& process)
{
    // Process figures are already doubles in base units, so they pass through unchanged under the
    // conventional process_ names.
    out.push_back(family("process_cpu_seconds_total", "Total user and system CPU time spent in seconds.",
                         MetricType::Counter, {counter_sample(process.cpu_seconds)}));
    out.push_back(family("process_resident_memory_bytes", "Resident memory size in bytes.", MetricType::Gauge,
                         {gauge_sample(process.resident_memory_bytes)}));
    out.push_back(family("process_start_time_seconds", "Start time of the process since unix epoch in seconds.",
                         MetricType::Gauge, {gauge_sample(process.start_time_seconds)}));
}

// The 22nd field of /proc/self/stat: when the process started, in clock ticks after boot.
// The command name (field 2) may hold blanks and parentheses, so counting starts after
// its last ')'.
double start_ticks_after_boot()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0.0;
    // The search runs from the end because a command name such as 'a) b' would stop a forward
    // search early.
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return 0.0;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    // The first word after ')' is field 3, so counting starts there: in ') S 1 ...' S is field 3.
    // A line with fewer than 22 fields, or an unreadable file, gives 0.
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22) return std::strtod(field.c_str(), nullptr);
    return 0.0;
}

double boot_time_seconds()
{
    std::ifstream stat("/proc/stat");
    std::string word;
    while (stat >> word) {
        // The word after 'btime' is the boot time in seconds since the epoch; the function returns
        // 0 when that word is absent.
        if (word != "btime") continue;
        double seconds = 0.0;
        stat >> seconds;
        return seconds;
    }
    return 0.0;
}

} // namespace

process_figures read_process_figures()
{
    process_figures figures;
    rusage usage{};
    // User and system time are added: 1 s 600000 microseconds plus 0 s 500000 microseconds gives 1
    // + 1.1 = 2.1 seconds. When the call fails, cpu_seconds keeps the default of process_figures.
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        figures.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    std::ifstream statm("/proc/self/statm");
    double total_pages = 0.0;
    double resident_pages = 0.0;
    // The first two fields of statm are total and resident pages; 2000 resident pages of 4096
    // bytes give 8,192,000 bytes.
    if (statm >> total_pages >> resident_pages)
        figures.resident_memory_bytes = resident_pages * static_cast<double>(sysconf(_SC_PAGESIZE));
    const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double boot = boot_time_seconds();
    // Without a boot time or a tick rate the start time keeps its default; otherwise ticks are
    // scaled, so boot 1000 plus 5000 ticks at 100 per second gives 1050.
    if (boot > 0.0 && ticks_per_second > 0.0)
        figures.start_time_seconds = boot + start_ticks_after_boot() / ticks_per_second;
    return figures;
}

std::vector<MetricFamily> collect_metric_families(const server_metrics& metrics, const process_figures& process)
{
    std::vector<MetricFamily> families;
    // The order of these calls is the order of the families in the output.
    add_loop_families(families, metrics);
    add_physics_families(families, metrics);
    add_script_families(families, metrics);
    add_network_families(families, metrics);
    add_match_families(families, metrics);
    add_process_families(families, process);
    return families;
}

std::string metrics_text(const server_metrics& metrics, const process_figures& process)
{
    std::ostringstream text;
    // The same families the exposer serves, rendered once into a string.
    prometheus::TextSerializer().Serialize(text, collect_metric_families(metrics, process));
    return text.str();
}
