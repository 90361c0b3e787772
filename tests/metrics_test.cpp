/*
 * Each registry test builds a `server_metrics`, `metric_histogram` or `team_score_metrics` of its
 * own and drives it with plain numbers in microseconds. The exposition test renders a filled
 * registry through `metrics_text`, parses it back with `parse_prometheus_text` and reads samples
 * out in seconds. A parser test checks that this parser refuses what the text format forbids, so
 * passing exposition tests mean something. The hook tests build a real engine and script host in a
 * scratch directory. The last test checks the deploy files against the names an empty registry
 * serves.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/metrics_exposition.h"
#include "common/clock.h"
#include "common/constants.h"
#include "common/metrics.h"
#include "engine/team.h"
#include "scripting/scripting_instance.h"
#include "support/mod_fixture.h"
#include "support/prometheus_text.h"
#include "support/test_game.h"

// The metrics registry, its exposition, and the hooks the engine and the script host call.
// Registry tests use a set of their own; hook tests read the process's set as differences.

namespace {

// Three upper bounds make four buckets, ≤10, ≤100, ≤1000 and +Inf, which is why every expected
// cumulative vector below has four entries.
constexpr int64_t BOUNDS[] = {10, 100, 1000};

// A fresh histogram per call, so the examples never share counts; the result lists cumulative
// counts with the +Inf bucket last.
std::vector<uint64_t> cumulative_after(std::initializer_list<int64_t> values)
{
    metric_histogram histogram(BOUNDS);
    for (int64_t value : values) histogram.observe(value);
    return histogram.read().cumulative;
}

} // namespace

TEST(metrics, HistogramBucketsAreCumulativeWithAnOverflow)
{
    struct example {
        const char* why;
        std::initializer_list<int64_t> values;
        std::vector<uint64_t> cumulative;
    };
    // Trace of the spread: 0 lands at ≤10 (1); 50 and 100 land at ≤100 (1+2=3); 500 at ≤1000 (4);
    // 5000 only in +Inf (5).
    const example examples[] = {
        {"nothing observed", {}, {0, 0, 0, 0}},
        {"a bound belongs to its own bucket (le)", {10}, {1, 1, 1, 1}},
        {"just above a bound goes to the next", {11}, {0, 1, 1, 1}},
        {"above every bound: the +Inf bucket only", {1001}, {0, 0, 0, 1}},
        {"negative values fall in the first bucket", {-5}, {1, 1, 1, 1}},
        {"a spread", {0, 50, 500, 5000, 100}, {1, 3, 4, 5}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.why);
        EXPECT_EQ(cumulative_after(e.values), e.cumulative);
    }
    // The sum takes values beyond every bound at full size: 7+2000=2007, while the count of two
    // equals the +Inf bucket.
    metric_histogram histogram(BOUNDS);
    histogram.observe(7);
    histogram.observe(2000);
    EXPECT_EQ(histogram.read().sum, 2007);
    EXPECT_EQ(histogram.read().count(), 2u);
}

// A pass's duration, lateness and script time pair its start with its end; script time
// between passes counts only in the totals.
TEST(metrics, PassTimingPairsStartAndFinish)
{
    server_metrics metrics;
    // A finish with no matching start leaves every pass figure untouched, so a stray finish cannot
    // invent a pass.
    metrics.pass_finished(500); // no pass open: nothing counts
    EXPECT_EQ(metrics.passes.value(), 0u);

    // This call lands outside any pass, so its 70 µs reach `script_calls` and
    // `script_microseconds` only.
    metrics.script_call_finished(70); // between passes
    // Opens a pass at 1000 with a lateness of 250; the finish at 4000 gives a duration of 3000 and
    // the pass's script time of 200.
    metrics.pass_started(1000, 250);
    metrics.script_call_finished(200);
    metrics.script_call_finished(-3); // a clock that stepped back counts as no time
    metrics.pass_finished(4000);
    // The second pass lasts 9100−9000=100 µs; lateness −1 is not observed, so the lateness
    // histogram keeps a single entry.
    metrics.pass_started(9000, -1); // no cadence yet: no lateness
    metrics.pass_finished(9100);

    EXPECT_EQ(metrics.passes.value(), 2u);
    EXPECT_EQ(metrics.pass_duration.read().sum, 3000 + 100);
    EXPECT_EQ(metrics.pass_lateness.read().count(), 1u);
    EXPECT_EQ(metrics.pass_lateness.read().sum, 250);
    // Two entries because the second pass records a script time of zero; the sum stays 200 because
    // the −3 reading counts as nothing.
    EXPECT_EQ(metrics.pass_script_time.read().count(), 2u);
    EXPECT_EQ(metrics.pass_script_time.read().sum, 200);
    EXPECT_EQ(metrics.script_calls.value(), 3u);
    // All three calls count, but the total time is 70+200+0=270.
    EXPECT_EQ(metrics.script_microseconds.value(), 270u);
}

// The delay runs from the oldest world state queued to the host's next send, once.
TEST(metrics, WorldStateDelayRunsFromStampToTheNextSend)
{
    server_metrics metrics;
    // A send with nothing queued records neither a state nor a delay.
    metrics.host_sending(100); // nothing queued
    metrics.world_state_queued(1000);
    metrics.world_state_queued(2000);
    // Both queued states count as sent, but one delay is observed, from the oldest stamp:
    // 5000−1000=4000. The send at 6000 finds the queue empty and adds nothing.
    metrics.host_sending(5000);
    metrics.host_sending(6000);
    EXPECT_EQ(metrics.world_states_sent.value(), 2u);
    EXPECT_EQ(metrics.world_state_send_delay.read().count(), 1u);
    EXPECT_EQ(metrics.world_state_send_delay.read().sum, 4000);
}

TEST(metrics, TeamLabelsAreBounded)
{
    struct example {
        const wchar_t* name;
        std::string label;
    };
    // Every character outside ASCII, and the newline, becomes one '_': "été ☃" gives "_t_ _".
    // Quote and backslash pass through for the serializer to escape, and the 40-character name
    // keeps its first 32 bytes.
    const example examples[] = {
        {L"Home", "Home"},
        {L"", ""},
        {L"a\"b\\c\nd", "a\"b\\c_d"},       // the serializer escapes " and \ itself
        {L"\u00e9t\u00e9 \u2603", "_t_ _"}, // one '_' per character outside ASCII
        {L"0123456789012345678901234567890123456789", "01234567890123456789012345678901"}, // cut at 32 bytes
    };
    for (const example& e : examples) EXPECT_EQ(team_score_metrics::bounded_label(e.name), e.label);
}

TEST(metrics, TeamScoresFollowTheTeamsUpToTheSlots)
{
    struct side {
        int32_t id;
        std::wstring name;
        int32_t score;
    };
    std::vector<side> teams;
    // Ten teams with ids 1–10, names "T1"–"T10" and scores ten times the id.
    for (int32_t i = 1; i <= 10; ++i) teams.push_back({i, L"T" + std::to_wstring(i), i * 10});
    team_score_metrics scores;
    // `publish` takes the team list with three accessors for id, name and score. Republishing the
    // same vector lets the edits below show at the next call.
    auto publish = [&] {
        scores.publish(
            teams, [](const side& s) { return s.id; }, [](const side& s) -> const std::wstring& { return s.name; },
            [](const side& s) { return static_cast<int64_t>(s.score); });
    };
    publish();
    std::vector<team_score_metrics::team_row> rows = scores.read();
    // Rows are capped at `METRICS_TEAM_SLOTS`, so only that many of the ten teams appear; row 7 is
    // the eighth team, id 8, score 80.
    ASSERT_EQ(rows.size(), METRICS_TEAM_SLOTS);
    EXPECT_EQ(rows[7].id, 8);
    EXPECT_EQ(rows[7].name, "T8");
    EXPECT_EQ(rows[7].score, 80);

    // A rename, a new score, and teams going away all show at the next publish.
    teams[0].name = L"Renamed";
    teams[0].score = 3;
    // Dropping teams 3–10 must shrink the rows to two, not leave stale rows from the earlier
    // publish.
    teams.resize(2);
    publish();
    rows = scores.read();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Renamed");
    EXPECT_EQ(rows[0].score, 3);
    EXPECT_EQ(rows[1].name, "T2");
}

// The whole exposition parses as the text format, with the families an operator's
// dashboards and alerts use.
TEST(metrics, ExpositionParsesAsTheTextFormat)
{
    server_metrics metrics;
    // 1500 µs of lateness reads as 0.0015 s, above the 0.001 bucket and within 0.002. The 700 µs
    // pass reads as 0.0007 s.
    metrics.pass_started(0, 1500);
    metrics.pass_finished(700);
    // One iterative and two split steps. 412 is both the largest and the last island size
    // reported, so the gauge reads 412.
    metrics.physics_step_finished(physics_stepping::iterative, 412, 300);
    metrics.physics_step_finished(physics_stepping::split, 190, 200);
    metrics.physics_step_finished(physics_stepping::split, 412, 300);
    metrics.clients_spectators.set(2);
    metrics.clients_bots.set(4);
    // A name with a quote and a backslash checks that label escaping round-trips through
    // serializer and parser.
    std::vector<std::pair<int32_t, std::wstring>> teams{{1, L"Home \"A\"\\"}, {2, L"Away"}};
    metrics.teams.publish(
        teams, [](const auto& t) { return t.first; }, [](const auto& t) -> const std::wstring& { return t.second; },
        [](const auto& t) { return static_cast<int64_t>(t.first * 2); });

    // The process figures are given as CPU seconds, resident bytes and start time, so the process
    // families read back 12.5 and 1.7e9 exactly.
    const std::string text = metrics_text(metrics, {12.5, 4096, 1.7e9});
    prometheus_document document = parse_prometheus_text(text);
    // On a parse failure the whole text is printed to show where it broke.
    ASSERT_EQ(document.error, "") << text;

    const std::pair<const char*, const char*> families[] = {
        {"quellith_passes_total", "counter"},
        {"quellith_pass_duration_seconds", "histogram"},
        {"quellith_pass_lateness_seconds", "histogram"},
        {"quellith_pass_script_seconds", "histogram"},
        {"quellith_physics_steps_total", "counter"},
        {"quellith_physics_step_duration_seconds", "histogram"},
        {"quellith_physics_largest_island_rows", "gauge"},
        {"quellith_bodies_put_back_total", "counter"},
        {"quellith_script_calls_total", "counter"},
        {"quellith_script_seconds_total", "counter"},
        {"quellith_script_exceptions_total", "counter"},
        {"quellith_script_calls_stopped_total", "counter"},
        {"quellith_world_states_sent_total", "counter"},
        {"quellith_world_state_send_delay_seconds", "histogram"},
        {"quellith_network_received_bytes_total", "counter"},
        {"quellith_network_sent_bytes_total", "counter"},
        {"quellith_network_received_packets_total", "counter"},
        {"quellith_network_sent_packets_total", "counter"},
        {"quellith_identifications_refused_total", "counter"},
        {"quellith_chat_lines_relayed_total", "counter"},
        {"quellith_chat_lines_refused_total", "counter"},
        {"quellith_clients", "gauge"},
        {"quellith_client_slots", "gauge"},
        {"quellith_game_state", "gauge"},
        {"quellith_game_clock_seconds", "gauge"},
        {"quellith_game_round", "gauge"},
        {"quellith_team_score", "gauge"},
        {"process_cpu_seconds_total", "counter"},
        {"process_resident_memory_bytes", "gauge"},
        {"process_start_time_seconds", "gauge"},
    };
    for (const auto& [name, type] : families) {
        const prometheus_family* found = document.family(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->type, type) << name;
        EXPECT_FALSE(found->help.empty()) << name;
    }
    // Equal counts mean the server serves no family beyond this list.
    EXPECT_EQ(document.families.size(), std::size(families));

    EXPECT_EQ(document.value("quellith_passes_total"), 1.0);
    EXPECT_EQ(document.value("quellith_pass_duration_seconds_sum"), 0.0007);
    EXPECT_EQ(document.value("quellith_pass_duration_seconds_bucket", {{"le", "0.001"}}), 1.0);
    EXPECT_EQ(document.value("quellith_pass_lateness_seconds_bucket", {{"le", "0.001"}}), 0.0);
    EXPECT_EQ(document.value("quellith_pass_lateness_seconds_bucket", {{"le", "0.002"}}), 1.0);
    EXPECT_EQ(document.value("quellith_physics_steps_total", {{"stepper", "iterative"}}), 1.0);
    EXPECT_EQ(document.value("quellith_physics_steps_total", {{"stepper", "split"}}), 2.0);
    // A stepper that never ran still shows, with a zero sample.
    EXPECT_EQ(document.value("quellith_physics_steps_total", {{"stepper", "full"}}), 0.0);
    EXPECT_EQ(document.value("quellith_physics_largest_island_rows"), 412.0);
    EXPECT_EQ(document.value("quellith_clients", {{"kind", "spectator"}}), 2.0);
    EXPECT_EQ(document.value("quellith_clients", {{"kind", "bot"}}), 4.0);
    // The player kind was never set and still appears with a zero value.
    EXPECT_EQ(document.value("quellith_clients", {{"kind", "player"}}), 0.0);
    // The score accessor gives twice the id, so team 1 reads 2 and team 2 reads 4.
    EXPECT_EQ(document.value("quellith_team_score", {{"team_id", "1"}, {"team", "Home \"A\"\\"}}), 2.0);
    EXPECT_EQ(document.value("quellith_team_score", {{"team_id", "2"}, {"team", "Away"}}), 4.0);
    EXPECT_EQ(document.value("process_cpu_seconds_total"), 12.5);
    EXPECT_EQ(document.value("process_start_time_seconds"), 1.7e9);
}

TEST(metrics, ProcessFiguresComeFromTheKernel)
{
    // Reads the running test binary's own figures, so only loose bounds can be checked.
    const process_figures figures = read_process_figures();
    EXPECT_GT(figures.cpu_seconds, 0.0);
    EXPECT_GT(figures.resident_memory_bytes, 1e6); // a test binary with sanitizers is megabytes at least
    // Started in the last day, not in the future.
    const double now = static_cast<double>(std::time(nullptr));
    EXPECT_LE(figures.start_time_seconds, now + 1);
    // 86400 s is one day.
    EXPECT_GT(figures.start_time_seconds, now - 86400);
}

TEST(metrics_parser, RejectsWhatTheTextFormatForbids)
{
    struct example {
        const char* why;
        const char* text;
    };
    // Each example breaks one rule of the text format and must produce an error; the `why` names
    // the rule.
    const example examples[] = {
        {"no final line end", "a 1"},
        {"bad metric name", "# TYPE 1a gauge\n1a 1\n"},
        {"unknown type", "# TYPE a meter\na 1\n"},
        {"bad value", "a one\n"},
        {"unquoted label", "a{b=c} 1\n"},
        {"bad escape", "a{b=\"\\t\"} 1\n"},
        {"reserved label name", "a{__b=\"c\"} 1\n"},
        {"sample repeated", "a 1\na 2\n"},
        {"family split", "# TYPE a gauge\na 1\n# TYPE b gauge\nb 1\na{x=\"y\"} 2\n"},
        {"counter without _total", "# TYPE a counter\na 1\n"},
        {"histogram without +Inf", "# TYPE h histogram\nh_bucket{le=\"1\"} 1\nh_sum 1\nh_count 1\n"},
        {"histogram not cumulative",
         "# TYPE h histogram\nh_bucket{le=\"1\"} 2\nh_bucket{le=\"+Inf\"} 1\nh_sum 1\nh_count 1\n"},
        {"+Inf differs from count", "# TYPE h histogram\nh_bucket{le=\"+Inf\"} 2\nh_sum 1\nh_count 1\n"},
    };
    for (const example& e : examples) EXPECT_NE(parse_prometheus_text(e.text).error, "") << e.why;
    // A valid document using HELP, escaped quote and backslash in a label, an exponent value, a
    // timestamp and a well-formed histogram must parse without error.
    EXPECT_EQ(
        parse_prometheus_text("# HELP a_total A.\n# TYPE a_total counter\na_total{b=\"x\\\"y\\\\\"} 1e3 123\n"
                              "# TYPE h histogram\nh_bucket{le=\"1\"} 1\nh_bucket{le=\"+Inf\"} 2\nh_sum 3\nh_count 2\n")
            .error,
        "");
}

// --- Hooks in the engine and the script host ---

namespace {

// Members are built in declaration order, so the work directory and the captured console exist
// before the game is built.
class metrics_hooks : public ::testing::Test {
protected:
    scoped_work_dir dir;
    captured_console out;
    test_game world;
    engine_instance& engine = world.engine();
    server_metrics& metrics = server_metrics_now();
};

} // namespace

TEST_F(metrics_hooks, PassLatenessIsMeasuredAgainstTheCadence)
{
    // With this cadence, a last pass at 100 ms makes 108 the due millisecond in the examples.
    engine.process_interval = PROCESS_INTERVAL_MS;
    struct example {
        const char* why;
        int32_t last_pass_ms;
        int32_t now_ms;
        int64_t now_us;
        int64_t lateness_us;
    };
    // Traces: 108400 µs is 400 µs into the due millisecond. At 111 ms the pass is 3 ms plus 250 µs
    // late, which is 3250. When the microsecond reading is already past `now_ms`, only whole
    // milliseconds count: (111−108)·1000. Across the wrap, INT32_MAX−2 to INT32_MIN+7 is 10 ms, 2
    // ms past due. A last pass of 0 means none yet, giving −1.
    const example examples[] = {
        {"no pass since the mod loaded", 0, 500, 500000, -1},
        {"on the due millisecond's first microsecond", 100, 108, 108000, 0},
        {"into the due millisecond", 100, 108, 108400, 400},
        {"three milliseconds late", 100, 111, 111250, 3250},
        {"readings that straddle a millisecond count whole milliseconds", 100, 111, 112100, 3000},
        {"across the clock's wrap", INT32_MAX - 2, INT32_MIN + 7, 0, 2000},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.why);
        engine.last_process_time = e.last_pass_ms;
        EXPECT_EQ(engine.pass_lateness_us(e.now_ms, e.now_us), e.lateness_us);
    }
}

TEST_F(metrics_hooks, GaugesFollowTheEngine)
{
    team* home = engine.create_team();
    home->name = L"Home";
    home->score = 3;
    // A client with neither connection nor bot counts as no player, spectator or bot, so the three
    // kinds sum to zero.
    engine.create_client(); // a record with neither connection nor bot: nobody
    engine.game_round = 2;
    engine.game_clock = 75;
    engine.publish_metrics();
    EXPECT_EQ(metrics.clients_players.value() + metrics.clients_spectators.value() + metrics.clients_bots.value(), 0);
    EXPECT_EQ(metrics.game_round.value(), 2);
    EXPECT_EQ(metrics.game_clock_seconds.value(), 75);
    std::vector<team_score_metrics::team_row> rows = metrics.teams.read();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Home");
    EXPECT_EQ(rows[0].score, 3);
}

TEST_F(metrics_hooks, ScriptOutcomesAreCounted)
{
    // Both fixture mods go into the work directory before the host loads them by path.
    install_fixture_mod(dir, "script_exception");
    install_fixture_mod(dir, "infinite_loop");
    scripting_instance& host = *world.instance().scripting;
    const uint64_t calls = metrics.script_calls.value();
    const uint64_t exceptions = metrics.script_exceptions.value();
    const uint64_t stopped = metrics.script_calls_stopped.value();

    ASSERT_TRUE(host.load_script("data/mods/script_exception/mod.as"));
    // The exception in `_initialize` must raise the exception counter by exactly one over its
    // earlier value.
    host.run_void_function("void _initialize()");
    EXPECT_EQ(metrics.script_exceptions.value(), exceptions + 1);

    ASSERT_TRUE(host.load_script("data/mods/infinite_loop/mod.as"));
    int32_t now = 0;
    // Each clock read moves 100 ms ahead, so the endless loop passes the time limit after a few
    // reads without real waiting. The source is cleared right after so later code is not left on
    // this counter.
    process_clock::set_source([&now] { return now += 100; });
    host.run_void_function("void _initialize()");
    process_clock::set_source(nullptr);
    EXPECT_EQ(metrics.script_calls_stopped.value(), stopped + 1);
    // At least the two runs above count as calls; the host may count more.
    EXPECT_GE(metrics.script_calls.value(), calls + 2);
}

// The dashboard and the alert rules an operator imports use only metrics the server serves.
TEST(metrics, DeployFilesNameOnlyServedMetrics)
{
    std::set<std::string> served;
    // Both family names and sample names (such as `_bucket`, `_sum`, `_count`) are collected,
    // because the deploy files may query either.
    for (const prometheus_family& family : parse_prometheus_text(metrics_text(server_metrics{}, {})).families) {
        served.insert(family.name);
        for (const prometheus_sample& sample : family.samples) served.insert(sample.name);
    }
    for (const char* file : {"deploy/grafana/quellith-dashboard.json", "deploy/prometheus/quellith-alerts.yml"}) {
        SCOPED_TRACE(file);
        const std::string content = read_file(source_dir() / file);
        ASSERT_FALSE(content.empty());
        // Any word starting `quellith_` or `process_` followed by lowercase letters or underscores
        // is taken as a metric name.
        const std::regex metric_name("\\b(quellith|process)_[a-z_]+");
        size_t named = 0;
        for (auto match = std::sregex_iterator(content.begin(), content.end(), metric_name);
             match != std::sregex_iterator(); ++match, ++named)
            EXPECT_TRUE(served.contains(match->str())) << match->str();
        // More than three names must be found, so an empty file or one with unrelated names cannot
        // pass by matching nothing.
        EXPECT_GT(named, 3u);
    }
}
