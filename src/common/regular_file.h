#pragma once
#include <cstddef>
#include <string>

// Reading a whole settings or script file that an operator put in place. Only a regular
// file is read: a FIFO, a device or a directory in its place would block start-up or feed
// it garbage, so it is reported instead of opened for a blocking read.
enum class regular_file_status { read, missing, not_regular, too_large, unreadable };

struct regular_file {
    regular_file_status status = regular_file_status::missing;
    std::string text; // the contents, when read
    int error = 0;    // errno for unreadable
};

// Missing means nothing is there (or a path component is no directory). A file over
// `max_bytes` is not read at all.
regular_file read_regular_file(const std::string& path, size_t max_bytes);

// Whether `path` names a regular file read_regular_file would accept by size; opens nothing.
bool is_regular_file_within(const std::string& path, size_t max_bytes);

// Why a file was not read, for a console line ("is not a regular file", "Permission denied").
std::string regular_file_problem(const regular_file& file, size_t max_bytes);
