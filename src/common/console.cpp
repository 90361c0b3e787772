/*
 * Sends console text to standard output or, while a sink is installed by set_console_sink or a
 * captured_console, to that sink. Standard error is never redirected. The sink is held under
 * sink_mutex and called while it is held, so its calls arrive one at a time.
 */
#include "common/console.h"

#include <cstdio>
#include <utility>

namespace {

std::mutex sink_mutex;
console_sink replaced_sink;

// True when a replaced sink took the text.
bool to_replaced_sink(std::string_view text, bool line)
{
    // The sink runs under this lock, so a sink that writes to the console again waits forever on
    // this non-recursive mutex.
    std::lock_guard lock(sink_mutex);
    if (!replaced_sink) return false;
    if (line)
        replaced_sink(std::string(text) + '\n');
    else
        replaced_sink(text);
    return true;
}

console_sink exchange_sink(console_sink sink)
{
    std::lock_guard lock(sink_mutex);
    return std::exchange(replaced_sink, std::move(sink));
}

} // namespace

void console_line(std::string_view text)
{
    if (to_replaced_sink(text, true)) return;
    // Locked so a line written by a helper thread never lands inside another line.
    flockfile(stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    funlockfile(stdout);
}

void console_print(std::string_view text)
{
    if (to_replaced_sink(text, false)) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void console_error_line(std::string_view text)
{
    flockfile(stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    funlockfile(stderr);
}

void set_console_sink(console_sink sink)
{
    exchange_sink(std::move(sink));
}

captured_console::captured_console()
    : previous(exchange_sink([this](std::string_view written) {
          std::lock_guard lock(mutex);
          text += written;
      }))
{}

captured_console::~captured_console()
{
    exchange_sink(std::move(previous));
}

std::string captured_console::take()
{
    std::lock_guard lock(mutex);
    // Exchanging with an empty string returns the text and clears it in one locked step, so text
    // arriving meanwhile goes to the next take.
    return std::exchange(text, {});
}
