// How a benchmark program runs. By hand it runs in full and prints its ratios. With
// ZARN_BENCH_SHORT=1 (as the test run starts it) it runs each benchmark once on small inputs: the
// ratios are printed but mean nothing there, and only a benchmark that cannot measure makes the
// program end with a failure. A ratio that misses its target never does: timings on a shared
// machine are noise.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace benchrun {

inline bool Short()
{
    const char* value = std::getenv("ZARN_BENCH_SHORT");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// `full` by hand, `small` in the short run.
template <class T>
T Pick(T full, T small)
{
    return Short() ? small : full;
}

// For a registration's Apply: one iteration in the short run, the registration's own otherwise.
inline void OnceWhenShort(benchmark::internal::Benchmark* b)
{
    if (Short())
        b->Iterations(1);
}

// The console output, counting the benchmarks that ended with an error (SkipWithError).
class FailureCountingReporter final : public benchmark::ConsoleReporter {
public:
    FailureCountingReporter() : benchmark::ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                ++failures;
        }
        benchmark::ConsoleReporter::ReportRuns(reports);
    }

    int failures = 0;
};

// Runs the benchmarks chosen on the command line; returns how many could not measure.
inline int RunAll()
{
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.failures;
}

} // namespace benchrun
