/*
 * Replaces the C allocation functions with forwarders that bump a per-thread counter and then call
 * glibc's internal __libc_ versions, so every allocation path is counted. A Scope zeroes its
 * thread's count and turns counting on, count reads the running total, and the destructor turns
 * counting off again.
 */
#include "bench/AllocationCounter.h"

#include <cstddef>

extern "C"
{
    // The replacements must forward here, because calling malloc itself would recurse into the
    // replacement.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
    // Thread-local, so allocations made by other threads never reach this thread's count.
    thread_local bool counting = false;
    thread_local long allocations = 0;

    inline void countAllocation() { if (counting) ++allocations; }
}

extern "C"
{
    void* malloc (size_t size) { countAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) { countAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size) { countAllocation(); return __libc_realloc (p, size); }
    void* memalign (size_t alignment, size_t size) { countAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { countAllocation(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }
}

namespace AllocationCounter
{
    Scope::Scope()
    {
        // The count is reset before counting starts, so allocations made before the scope are not
        // included.
        allocations = 0;
        counting = true;
    }

    Scope::~Scope()
    {
        counting = false;
    }

    long Scope::count() const
    {
        return allocations;
    }
}
