#pragma once
#include <string>
#include <vector>

#include <prometheus/metric_family.h>

#include "common/metrics.h"

// What the process itself reports, in the meaning Prometheus' own clients give these
// figures: CPU time (user and system), resident memory, start time since the epoch.
struct process_figures {
    double cpu_seconds = 0.0;
    double resident_memory_bytes = 0.0;
    double start_time_seconds = 0.0;
};

// Read from the kernel (getrusage, /proc); a figure the kernel does not give stays 0.
process_figures read_process_figures();

// Every metric family the endpoint serves, with Prometheus names (base units, `_total` on
// counters, `_seconds` on times). Labels take only fixed words, except the team name, which
// the metrics bound (team_score_metrics).
std::vector<prometheus::MetricFamily> collect_metric_families(const server_metrics& metrics,
                                                              const process_figures& process);

// The same in the Prometheus text format, as the endpoint sends it.
std::string metrics_text(const server_metrics& metrics, const process_figures& process);
