#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// Console output of the server. Every line is flushed as it is written, so operators
// see it at once when standard output is a pipe, a file or a service manager's journal.
void console_line(std::string_view text);

// Text without a line end (the script host's print), flushed at once.
void console_print(std::string_view text);

// A line on standard error (the few network start-up failures).
void console_error_line(std::string_view text);

// Where console_line and console_print send their text instead of standard output while
// replaced (tests, tools), like the clock's source: a line arrives whole with its line
// end, printed text as it is. Calls are serialised, so the sink needs no lock of its own
// for that, and it must not write to the console itself. An empty function restores
// standard output.
using console_sink = std::function<void(std::string_view text)>;
void set_console_sink(console_sink sink);

// Collects the console's text while it lives (tests): none of it reaches standard output.
// One made while another lives takes the text until it goes, then hands back.
class captured_console {
public:
    captured_console();
    ~captured_console();
    captured_console(const captured_console&) = delete;
    captured_console& operator=(const captured_console&) = delete;

    // The text collected so far, which is then forgotten.
    std::string take();

private:
    std::mutex mutex;
    std::string text;
    console_sink previous; // last: the sink it installs uses the members above
};
