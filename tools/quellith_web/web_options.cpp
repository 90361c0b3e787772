/*
 * Parses the viewer's command line into web_options. Every word except --help and -h names an
 * option that takes a value, given either inline, as split off by take_inline_value, or as the
 * next argument, and a table entry checks that value and stores it. Parsing stops at the first
 * unknown word, missing value or rejected value, leaving a message in error and the options filled
 * in so far. Also supplies the usage text printed for help.
 */
#include "quellith_web/web_options.h"

#include <functional>

#include "quellith_client/option_values.h"

namespace {

// Pairs an option name with a function that parses and stores its value, returning false when the
// text is rejected.
struct value_option {
    const char* name;
    std::function<bool(web_options&, const std::string&)> store;
};

const std::vector<value_option>& value_options()
{
    // Ranges differ by option: the game port is 1 to 65535 while --http-port also allows 0 for any
    // free port, --rate is 0 to 1000, --max-viewers is 1 to 1000 and --build is 0 to the int32
    // maximum. The table is built once, on first use.
    static const std::vector<value_option> options = {
        {"--host", [](web_options& o, const std::string& v) { return store_text(o.host, v); }},
        {"--port", [](web_options& o, const std::string& v) { return store_integer(o.port, v, 1, 65535); }},
        {"--name", [](web_options& o, const std::string& v) { return store_text(o.name, v); }},
        {"--build", [](web_options& o, const std::string& v) { return store_integer(o.build, v, 0, 2147483647); }},
        {"--http-address", [](web_options& o, const std::string& v) { return store_text(o.http_address, v); }},
        {"--http-port", [](web_options& o, const std::string& v) { return store_integer(o.http_port, v, 0, 65535); }},
        {"--rate", [](web_options& o, const std::string& v) { return store_integer(o.rate, v, 0, 1000); }},
        {"--max-viewers",
         [](web_options& o, const std::string& v) { return store_integer(o.max_viewers, v, 1, 1000); }},
        {"--record", [](web_options& o, const std::string& v) { return store_text(o.record_path, v); }},
        {"--replay", [](web_options& o, const std::string& v) { return store_text(o.replay_path, v); }},
        {"--duration", [](web_options& o, const std::string& v) { return store_seconds(o.duration_ms, v); }},
    };
    return options;
}

} // namespace

parsed_web_options parse_web_options(const std::vector<std::string>& arguments)
{
    parsed_web_options parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string word = arguments[i];
        std::optional<std::string> inline_value = take_inline_value(word);
        // --help or -h given an inline value is not treated as help; it falls through to the table
        // lookup and is reported as an unknown argument.
        if ((word == "--help" || word == "-h") && !inline_value) {
            parsed.options.help = true;
            continue;
        }
        const value_option* option = nullptr;
        for (const value_option& candidate : value_options())
            if (word == candidate.name) option = &candidate;
        if (!option) {
            // Quotes the argument exactly as typed, not the word left after any inline value was
            // split off.
            parsed.error = "unknown argument: " + arguments[i];
            return parsed;
        }
        // --port as the last argument, for example, gives "--port needs a value".
        if (!inline_value && i + 1 >= arguments.size()) {
            parsed.error = word + " needs a value";
            return parsed;
        }
        // The next argument is taken as the value even if it starts with dashes: "--name --port"
        // sets the name to "--port".
        const std::string value = inline_value ? *inline_value : arguments[++i];
        if (!option->store(parsed.options, value)) {
            parsed.error = "bad value for " + word + ": \"" + value + "\"";
            return parsed;
        }
    }
    // Checked only after the whole line is read, so giving both options is an error even when each
    // value is valid.
    if (!parsed.options.record_path.empty() && !parsed.options.replay_path.empty())
        parsed.error = "--record and --replay do not go together";
    return parsed;
}

// The defaults described here repeat the initialisers in web_options.h, and the exit statuses
// repeat the WEB_EXIT_ constants, so a change to either needs the text changed too.
std::string web_help_text()
{
    return "Usage: quellith-web [options]\n"
           "Shows a match in the browser: connects to a server as a spectator (never entering\n"
           "gameplay) or plays a recording back, and serves a live top-down view of the rink.\n"
           "\n"
           "Game server:\n"
           "  --host HOST          server address (default 127.0.0.1)\n"
           "  --port PORT          server UDP port (default 27586)\n"
           "  --name NAME          name to identify with (default \"Web Viewer\")\n"
           "  --build N            build number to present (default 100023)\n"
           "  --record FILE        also write every message received, with its time, to FILE\n"
           "  --replay FILE        serve FILE (made with --record here or by quellith-client)\n"
           "                       instead of a live server, with play, pause, speed and seek\n"
           "\n"
           "Web side:\n"
           "  --http-address ADDR  address to serve on (default 127.0.0.1: this machine only)\n"
           "  --http-port PORT     TCP port to serve on (default 27587; 0 picks a free one)\n"
           "  --rate N             stream frames per second at most (default 0: every world state)\n"
           "  --max-viewers N      open event streams at most (default 128); more get 503\n"
           "  --duration SECONDS   stop after this long (default: until Ctrl-C)\n"
           "  --help, -h           this text\n"
           "\n"
           "Pages: / the view, /events Server-Sent Events, /api/state the state as JSON.\n"
           "Exit status: 0 done, 1 a recording that cannot be played, 2 no server address or\n"
           "no port to serve on, 64 a command line that was not understood.\n";
}
