/*
 * Sends standard output to /dev/null for one scope, and puts the saved descriptor back when the
 * object is destroyed.
 */
#pragma once
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// Keeps the host's banners out of the benchmark report.
class quiet_stdout {
public:
    quiet_stdout() : saved(dup(STDOUT_FILENO))
    {
        // Flushed first so text already buffered reaches the real output, not /dev/null.
        std::fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~quiet_stdout()
    {
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
    }
    quiet_stdout(const quiet_stdout&) = delete;
    quiet_stdout& operator=(const quiet_stdout&) = delete;

private:
    int saved;
};
