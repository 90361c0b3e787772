/*
 * Exercises parse_client_options and client_help_text. It covers the defaults and both the "--name
 * value" and "--name=value" forms. It also covers repeatable --say, durations and waits given in
 * seconds, the load default, the exact error text for each refused command line, and a help text
 * that names every option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellith_client/client_options.h"

using arguments = std::vector<std::string>;

TEST(client_tool_options, DefaultsIdentifyAsTheCurrentBuild)
{
    parsed_options parsed = parse_client_options({});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.host, "127.0.0.1");
    EXPECT_EQ(parsed.options.port, 27586);
    // The default build equals the lowest build the session tests' fake server accepts.
    EXPECT_EQ(parsed.options.build, 100023);
    EXPECT_EQ(parsed.options.handedness, -1);
    EXPECT_EQ(parsed.options.duration_ms, 0);
    EXPECT_FALSE(parsed.options.dump || parsed.options.play || parsed.options.help);
}

TEST(client_tool_options, ValuesInBothSpellingsAndRepeatedSay)
{
    // Bare flags mix freely with valued ones; --say appears twice, and both lines are kept in
    // order.
    parsed_options parsed = parse_client_options(
        {"--host", "10.0.0.2", "--port=27600", "--name",       "ops",    "--build",    "100022", "--handedness",
         "1",      "--say",    "/admin 80417", "--say=/reset", "--dump", "--no-world", "--play", "--stand",
         "--team", "2",        "--position=3", "--duration",   "1.5",    "--wait",     "0.25",   "--input-rate",
         "10"});
    ASSERT_EQ(parsed.error, "");
    const client_options& o = parsed.options;
    EXPECT_EQ(o.host, "10.0.0.2");
    EXPECT_EQ(o.port, 27600);
    EXPECT_EQ(o.name, "ops");
    EXPECT_EQ(o.build, 100022);
    EXPECT_EQ(o.handedness, 1);
    EXPECT_EQ(o.say, (arguments{"/admin 80417", "/reset"}));
    EXPECT_TRUE(o.dump && o.no_world && o.play && o.stand);
    EXPECT_EQ(o.team_id, 2);
    EXPECT_EQ(o.position_id, 3);
    // Durations and waits are read as seconds: 1.5 becomes 1500 ms and 0.25 becomes 250 ms.
    EXPECT_EQ(o.duration_ms, 1500);
    EXPECT_EQ(o.wait_ms, 250);
    EXPECT_EQ(o.input_rate, 10);
}

TEST(client_tool_options, LoadRunsAMinuteUnlessToldOtherwise)
{
    // Without --duration a load run lasts 60000 ms; an explicit 5 seconds overrides that.
    EXPECT_EQ(parse_client_options({"--load", "32"}).options.duration_ms, 60000);
    EXPECT_EQ(parse_client_options({"--load", "32", "--duration", "5"}).options.duration_ms, 5000);
}

TEST(client_tool_options, RefusedCommandLinesNameTheProblem)
{
    struct refused {
        arguments given;
        const char* error;
    };
    // Ports must lie within 1 to 65535 and be read whole. Team, load and input rate refuse zero,
    // and durations refuse negatives and nan. Empty text values are refused, and a bare flag
    // written with =value counts as unknown.
    const refused cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "0"}, "bad value for --port: \"0\""},
        {{"--port", "65536"}, "bad value for --port: \"65536\""},
        // A half-read number would silently connect somewhere else.
        {{"--port", "27586x"}, "bad value for --port: \"27586x\""},
        {{"--team", "0"}, "bad value for --team: \"0\""},
        {{"--load", "0"}, "bad value for --load: \"0\""},
        {{"--duration", "-1"}, "bad value for --duration: \"-1\""},
        {{"--duration", "nan"}, "bad value for --duration: \"nan\""},
        {{"--wait", ""}, "bad value for --wait: \"\""},
        {{"--host", ""}, "bad value for --host: \"\""},
        {{"--input-rate", "0"}, "bad value for --input-rate: \"0\""},
        {{"--frobnicate"}, "unknown argument: --frobnicate"},
        {{"--dump=yes"}, "unknown argument: --dump=yes"},
        {{"--record", ""}, "bad value for --record: \"\""},
        // Many connections into one file would interleave several matches.
        {{"--record", "m.rec", "--load", "2"},
         "--record keeps one connection: it goes with neither --load nor --hostile"},
    };
    // The first argument labels each failing case.
    for (const refused& c : cases) EXPECT_EQ(parse_client_options(c.given).error, c.error) << c.given.front();
}

TEST(client_tool_options, HelpNamesEveryOption)
{
    // -h is the short form of --help.
    EXPECT_TRUE(parse_client_options({"-h"}).options.help);
    const std::string help = client_help_text();
    // Each of these names must appear somewhere in the help text.
    for (const char* option :
         {"--host", "--port", "--name", "--build", "--handedness", "--wait", "--dump", "--no-world", "--say", "--play",
          "--stand", "--team", "--position", "--duration", "--input-rate", "--load", "--record", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}
