#pragma once
#include <string_view>

// Console output of the server. Every line is flushed as it is written, so operators
// see it at once when standard output is a pipe, a file or a service manager's journal.
void console_line(std::string_view text);

// Text without a line end (the script host's print), flushed at once.
void console_print(std::string_view text);

// A line on standard error (the few network start-up failures).
void console_error_line(std::string_view text);
