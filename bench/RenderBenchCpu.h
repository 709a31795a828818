#pragma once

#include <sys/resource.h>

namespace bench {

/// Milliseconds of processor time used so far by every thread of this process (the
/// software rasteriser's workers included). Per frame it wanders far less than the
/// wall clock on a shared, loaded machine.
inline double ProcessCpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace bench
