#pragma once

// For benchmarks only: the benchmark executable replaces the global operator new with one that
// counts, so a benchmark can show how many heap allocations its loop makes.

#include <benchmark/benchmark.h>
#include <cstdint>

namespace qmbench {

// Heap allocations (operator new, any form) since the program started.
std::uint64_t allocationCount();

// Counts the allocations from construction to report(), which sets the counter "allocs/iter"
// of the benchmark: allocations per iteration of its loop. Start it after the warm-up.
class AllocationMeter {
public:
    AllocationMeter() : start_(allocationCount()) {}
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(allocationCount() - start_);
        state.counters["allocs/iter"] =
            state.iterations() > 0 ? n / static_cast<double>(state.iterations()) : 0.0;
    }

private:
    std::uint64_t start_;
};

} // namespace qmbench
