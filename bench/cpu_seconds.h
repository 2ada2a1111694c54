#pragma once
// CPU time of a resource usage record, as the benchmarks report it.
#include <sys/resource.h>

// User plus system time, in seconds.
inline double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
