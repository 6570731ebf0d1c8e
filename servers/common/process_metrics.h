// The figures every Prometheus scrape of a process expects (process_cpu_seconds_total,
// process_resident_memory_bytes, process_start_time_seconds, process_open_fds, ...), read from
// /proc, and numbers written at full precision.
#pragma once

#include <string>

namespace bs::servers {

// The shortest text that reads back as exactly `value` ("+Inf", "-Inf" and "NaN" as the
// exposition format spells them).
std::string metricNumber(double value);

// The process_* families in the Prometheus text form, each with its HELP and TYPE.
std::string processMetricsText();

}  // namespace bs::servers
