/*
 * Checks parse_web_options on argument lists. It covers the defaults for no arguments, both the
 * separate-value and the --name=value forms, and the conversion of --duration into milliseconds.
 * It also checks the exact error text for out-of-range numbers, a flag missing its value, --record
 * together with --replay, and an unknown flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellith_web/web_options.h"

TEST(web_options, DefaultsServeThisMachineOnly)
{
    // With no arguments, the HTTP side listens on loopback only, and a rate of 0 is the default.
    parsed_web_options parsed = parse_web_options({});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.http_address, "127.0.0.1");
    EXPECT_EQ(parsed.options.http_port, 27587);
    EXPECT_EQ(parsed.options.port, 27586);
    EXPECT_EQ(parsed.options.name, "Web Viewer");
    EXPECT_EQ(parsed.options.rate, 0);
}

TEST(web_options, ValuesAndRefusals)
{
    parsed_web_options parsed =
        parse_web_options({"--host", "10.0.0.5", "--port=27600", "--http-address", "0.0.0.0", "--http-port", "0",
                           "--rate", "10", "--record", "m.rec", "--duration", "2.5"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.host, "10.0.0.5");
    EXPECT_EQ(parsed.options.port, 27600);
    EXPECT_EQ(parsed.options.http_address, "0.0.0.0");
    EXPECT_EQ(parsed.options.http_port, 0);
    EXPECT_EQ(parsed.options.rate, 10);
    EXPECT_EQ(parsed.options.record_path, "m.rec");
    // The duration is read as fractional seconds: 2.5 becomes 2500 ms.
    EXPECT_EQ(parsed.options.duration_ms, 2500);

    struct refused {
        std::vector<std::string> given;
        const char* error;
    };
    // HTTP port 0 is accepted because the system then picks one, but game port 0 is refused. 65536
    // is one past the largest 16-bit port.
    const refused cases[] = {
        {{"--http-port", "65536"}, "bad value for --http-port: \"65536\""},
        {{"--port", "0"}, "bad value for --port: \"0\""},
        {{"--rate", "-1"}, "bad value for --rate: \"-1\""},
        {{"--max-viewers", "0"}, "bad value for --max-viewers: \"0\""},
        {{"--replay"}, "--replay needs a value"},
        {{"--record", "a", "--replay", "b"}, "--record and --replay do not go together"},
        {{"--watch"}, "unknown argument: --watch"},
    };
    // The first argument of each case is streamed so that a failure names the case.
    for (const refused& c : cases) EXPECT_EQ(parse_web_options(c.given).error, c.error) << c.given.front();
}
