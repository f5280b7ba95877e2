/*
 * Replaces the C allocation functions and the pthread and semaphore blocking calls with forwarders
 * that bump thread-local counters before calling the real functions. Allocations go to glibc's own
 * __libc_ entry points; lock calls go to the next definitions, found by dlsym during static
 * initialisation. A Scope zeroes its thread's tallies and switches counting on, counts() reads
 * them, and its destructor switches counting off. Activity on other threads or outside a Scope
 * never registers.
 */
#include "tests/realtime/RealtimeSpy.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstddef>

// glibc's own allocator entry points, which the replacements below forward to.
extern "C"
{
    // Forwarding to these, rather than to the malloc defined below, keeps the replacements from
    // calling themselves.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
}

namespace
{
    thread_local bool watching = false;
    thread_local long allocations = 0;
    thread_local long locks = 0;

    // Every forwarder counts before it forwards, so an attempt that fails still counts.
    inline void countAllocation() { if (watching) ++allocations; }
    inline void countLock() { if (watching) ++locks; }

    template <typename Function>
    Function real (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    using MutexFn = int (*) (pthread_mutex_t*);
    using RwFn = int (*) (pthread_rwlock_t*);
    using SemFn = int (*) (sem_t*);
    using CondFn = int (*) (pthread_cond_t*, pthread_mutex_t*);

    // Resolved before main, while nothing is being watched.
    const MutexFn realMutexLock = real<MutexFn> ("pthread_mutex_lock");
    const MutexFn realMutexTryLock = real<MutexFn> ("pthread_mutex_trylock");
    const RwFn realReadLock = real<RwFn> ("pthread_rwlock_rdlock");
    const RwFn realWriteLock = real<RwFn> ("pthread_rwlock_wrlock");
    const SemFn realSemWait = real<SemFn> ("sem_wait");
    const CondFn realCondWait = real<CondFn> ("pthread_cond_wait");
}

extern "C"
{
    void* malloc (size_t size) { countAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) { countAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size) { countAllocation(); return __libc_realloc (p, size); }
    void* memalign (size_t alignment, size_t size) { countAllocation(); return __libc_memalign (alignment, size); }
    // aligned_alloc takes the same arguments as memalign, so it forwards there.
    void* aligned_alloc (size_t alignment, size_t size) { countAllocation(); return __libc_memalign (alignment, size); }
    void* valloc (size_t size) { countAllocation(); return __libc_valloc (size); }
    void* pvalloc (size_t size) { countAllocation(); return __libc_pvalloc (size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }

    // A trylock that fails to get the mutex is counted too.
    int pthread_mutex_lock (pthread_mutex_t* m) { countLock(); return realMutexLock (m); }
    int pthread_mutex_trylock (pthread_mutex_t* m) { countLock(); return realMutexTryLock (m); }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l) { countLock(); return realReadLock (l); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l) { countLock(); return realWriteLock (l); }
    int sem_wait (sem_t* s) { countLock(); return realSemWait (s); }
    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m) { countLock(); return realCondWait (c, m); }
}

namespace RealtimeSpy
{
    // Counters are zeroed before watching starts, so counts() covers only this scope.
    Scope::Scope()
    {
        allocations = 0;
        locks = 0;
        watching = true;
    }

    Scope::~Scope() { watching = false; }

    // The tallies are thread-local, so this reads the creating thread's counts only when called on
    // that thread.
    Counts Scope::counts() const { return { allocations, locks }; }
}
