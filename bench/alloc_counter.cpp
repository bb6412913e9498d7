// A global operator new that counts, so a benchmark can report allocations per pass and a test
// can ask for none.
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
int64_t allocations = 0; // the benchmarks and the tests run on one thread
} // namespace

// The replaced operators pair malloc with free, which the compiler cannot see across its own
// new-expressions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

int64_t velnor::bench::AllocationCount() {
    return allocations;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
