#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of the Prometheus text exposition format (version 0.0.4), for checking
// what the metrics endpoint serves: every line must be a HELP, TYPE or comment line or a
// well-formed sample, a family's samples must follow its TYPE line without another family
// in between, no sample may appear twice, histograms must have ascending cumulative
// buckets ending in +Inf equal to their _count, and counters must end in _total.
struct prometheus_sample {
    std::string name;
    std::map<std::string, std::string> labels;
    double value = 0.0;
};

struct prometheus_family {
    std::string name;
    std::string type; // counter, gauge, histogram, summary or untyped
    std::string help;
    std::vector<prometheus_sample> samples;
};

struct prometheus_document {
    std::vector<prometheus_family> families;
    // Empty when the text is valid; else the first fault and its line number.
    std::string error;

    const prometheus_family* family(std::string_view name) const;
    // The value of the sample with exactly these labels.
    std::optional<double> value(std::string_view sample_name,
                                const std::map<std::string, std::string>& labels = {}) const;
};

prometheus_document parse_prometheus_text(std::string_view text);
