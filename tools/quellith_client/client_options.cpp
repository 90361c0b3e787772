/*
 * Turns the tool's command-line words into a client_options record, or into the first error that
 * stops parsing. Bare flags are handled inline, and every option that takes a value is looked up
 * in one static table. Each table entry's store function checks and writes its own field. After
 * all words are read, parse_client_options fills in a default duration for load runs and refuses
 * combinations of modes that cannot share one process.
 */
#include "quellith_client/client_options.h"

#include <functional>
#include <limits>

#include "quellith_client/option_values.h"

namespace {

// One option that takes a value: the word that names it and the function that checks the value and
// writes it into the options.
struct value_option {
    const char* name;
    // Stores the value; false when it is not acceptable.
    std::function<bool(client_options&, const std::string&)> store;
};

// The table is a function-local static, so it is built on the first call and shared by every later
// parse.
const std::vector<value_option>& value_options()
{
    // Bounds for fields that accept any int32_t value.
    constexpr int64_t INT32_LOW = std::numeric_limits<int32_t>::min();
    constexpr int64_t INT32_HIGH = std::numeric_limits<int32_t>::max();
    // Each range check lives in its entry: for example "--port 0" or "--port 70000" fails the
    // 1..65535 bound and produces the "bad value" error.
    static const std::vector<value_option> options = {
        {"--host", [](client_options& o, const std::string& v) { return store_text(o.host, v); }},
        {"--port", [](client_options& o, const std::string& v) { return store_integer(o.port, v, 1, 65535); }},
        {"--name",
         [](client_options& o, const std::string& v) {
             // Any text is accepted, the empty one included.
             o.name = v;
             return true;
         }},
        {"--build",
         [](client_options& o, const std::string& v) { return store_integer(o.build, v, INT32_LOW, INT32_HIGH); }},
        {"--handedness",
         [](client_options& o, const std::string& v) { return store_integer(o.handedness, v, INT32_LOW, INT32_HIGH); }},
        {"--say",
         [](client_options& o, const std::string& v) {
             // Each --say appends, so repeating it queues several lines in command-line order.
             o.say.push_back(v);
             return true;
         }},
        {"--team", [](client_options& o, const std::string& v) { return store_integer(o.team_id, v, 1, INT32_HIGH); }},
        {"--position",
         [](client_options& o, const std::string& v) { return store_integer(o.position_id, v, 1, INT32_HIGH); }},
        // The server admits 32 peers; a few more let an operator see what happens past that.
        {"--load",
         [](client_options& o, const std::string& v) { return store_integer(o.load_connections, v, 1, 256); }},
        {"--duration", [](client_options& o, const std::string& v) { return store_seconds(o.duration_ms, v); }},
        {"--wait", [](client_options& o, const std::string& v) { return store_seconds(o.wait_ms, v); }},
        {"--input-rate",
         [](client_options& o, const std::string& v) { return store_integer(o.input_rate, v, 1, 1000); }},
        {"--hostile",
         [](client_options& o, const std::string& v) { return store_integer(o.hostile_rate, v, 1, 100000); }},
        {"--seed", [](client_options& o, const std::string& v) { return store_integer(o.seed, v, 0, 4294967295LL); }},
        {"--record",
         [](client_options& o, const std::string& v) {
             // The path is stored before the check, but an empty one fails. An empty record_path
             // elsewhere means no recording, so accepting it would silently turn --record off.
             o.record_path = v;
             return !v.empty();
         }},
    };
    return options;
}

// Linear search by exact name; nullptr for anything not in the table, which the parser reports as
// an unknown argument.
const value_option* find_value_option(const std::string& name)
{
    for (const value_option& option : value_options())
        if (name == option.name) return &option;
    return nullptr;
}

} // namespace

// Stops at the first error and returns the options parsed so far together with that message. A
// later word is never looked at once one fails.
parsed_options parse_client_options(const std::vector<std::string>& arguments)
{
    parsed_options parsed;
    client_options& options = parsed.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string word = arguments[i];
        // The word is compared after this call, so an option written with an inline value is
        // matched by its name alone, and the value comes back separately.
        std::optional<std::string> inline_value = take_inline_value(word);
        // These words take no value, so giving one inline, as in "--dump=1", is reported as an
        // unknown argument with the word as typed.
        const bool flag = word == "--help" || word == "-h" || word == "--dump" || word == "--play" ||
                          word == "--stand" || word == "--no-world";
        if (flag && inline_value) {
            parsed.error = "unknown argument: " + arguments[i];
            return parsed;
        }
        if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--dump") {
            options.dump = true;
        } else if (word == "--play") {
            options.play = true;
        } else if (word == "--stand") {
            options.stand = true;
        } else if (word == "--no-world") {
            options.no_world = true;
        } else if (const value_option* option = find_value_option(word)) {
            // Without an inline value the next word is the value, whatever it is. For example
            // "--name --dump" names the client "--dump" and does not turn on dumping.
            if (!inline_value && i + 1 >= arguments.size()) {
                parsed.error = word + " needs a value";
                return parsed;
            }
            // The pre-increment consumes the value word so the loop does not read it again as an
            // option.
            std::string value = inline_value ? *inline_value : arguments[++i];
            if (!option->store(options, value)) {
                parsed.error = "bad value for " + word + ": \"" + value + "\"";
                return parsed;
            }
        } else {
            parsed.error = "unknown argument: " + arguments[i];
            return parsed;
        }
    }
    // Load mode always ends on its own: with no --duration it runs 60000 ms, so later code can
    // rely on a non-zero duration whenever load_connections is above 0.
    if (options.load_connections > 0 && options.duration_ms == 0) options.duration_ms = 60000;
    // Both checks run, and the second assignment replaces the first. When hostile traffic is
    // combined with --record and --load, only the --record message is returned.
    if (options.hostile_rate > 0 &&
        (options.load_connections > 0 || options.play || options.stand || !options.say.empty()))
        parsed.error = "--hostile goes alone: run honest clients as another process";
    if (!options.record_path.empty() && (options.load_connections > 0 || options.hostile_rate > 0))
        parsed.error = "--record keeps one connection: it goes with neither --load nor --hostile";
    return parsed;
}

std::string client_help_text()
{
    // Returned as one concatenated literal. It must stay in step with the table's names, defaults
    // and ranges by hand.
    return "Usage: quellith-client [options]\n"
           "Headless client of a Quellith server: identifies itself, then prints, talks, plays\n"
           "or measures, as the options say. It never opens a window.\n"
           "\n"
           "Connection:\n"
           "  --host HOST         server address (default 127.0.0.1)\n"
           "  --port PORT         server UDP port (default 27586)\n"
           "  --name NAME         name to identify with (default headless)\n"
           "  --build N           build number to present (default 100023; a lower one is refused)\n"
           "  --handedness 1|-1   side of the stick (default -1)\n"
           "  --wait SECONDS      bound on connecting and on waiting for answers (default 5)\n"
           "\n"
           "What to do (they combine):\n"
           "  --dump              print every message received, decoded, one line each\n"
           "  --no-world          with --dump, leave out the world states (30 lines a second)\n"
           "  --say TEXT          send a chat line or a command once identified; repeat for more.\n"
           "                      Alone, the client prints the notices that come back and\n"
           "                      exits: 0 when an answer came, 1 when none did.\n"
           "  --play              enter gameplay and skate after the puck, sweeping the stick\n"
           "  --stand             enter gameplay but send no control input (hold a place)\n"
           "  --team ID           team to ask for (default: the first free place)\n"
           "  --position ID       position to ask for (default: the first free place)\n"
           "  --duration SECONDS  how long to stay (default: until Ctrl-C; 60 with --load)\n"
           "  --input-rate N      control messages per second at most (default 30)\n"
           "  --load N            open N connections from this process, each playing, for the\n"
           "                      duration; then print per connection the world states and\n"
           "                      bytes received per second and the longest gap between world\n"
           "                      states, and a total line. A server admits 32 connections:\n"
           "                      one that cannot get in within --wait ends the run (status 2)\n"
           "  --hostile RATE      soak testing: send RATE hostile messages a second (random bytes,\n"
           "                      messages cut short or oversized, non-finite inputs, repeated\n"
           "                      identifications, wrong passwords, commands without the right),\n"
           "                      reconnecting when dropped; only against your own server\n"
           "  --seed N            seed of the hostile messages (default 1), to repeat a run\n"
           "  --record FILE       write every message received, with its arrival time, to FILE\n"
           "                      (the recording format quellith-web --replay plays)\n"
           "  --help, -h          this text\n"
           "\n"
           "Exit status: 0 done (or answered); 1 no answer to --say within the wait, or a load\n"
           "connection that received no world state; 2 no connection, refused build or lost\n"
           "connection; 64 a command line that was not understood.\n"
           "\n"
           "Examples:\n"
           "  quellith-client --dump --duration 5\n"
           "  quellith-client --say \"/admin 80417\" --say \"/reset\"\n"
           "  quellith-client --play --team 1 --position 2\n"
           "  quellith-client --load 32 --duration 60\n";
}
