// Counts every heap allocation of the program it is linked into (the benchmarks, the tests).
#pragma once

#include <cstdint>

namespace velnor::bench {

// Allocations made through operator new since the program started.
int64_t AllocationCount();

} // namespace velnor::bench
