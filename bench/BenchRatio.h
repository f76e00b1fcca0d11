// What the scan benchmarks share: the plain load of a word in a byte order that they compare
// against, and a reporter that keeps each run's time for the ratio table printed at the end.
#pragma once
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

template <uint32_t Order> inline uint32_t PlainLoad(const uint8_t* p) {
    uint32_t x;
    std::memcpy(&x, p, 4);
    if constexpr (Order == BO_BE32) return __builtin_bswap32(x);
    if constexpr (Order == BO_V64) return std::rotl(x, 16);
    return x;
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace bench
