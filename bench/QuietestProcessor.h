#pragma once

// Moves the benchmark's thread to the processor that currently runs throughput-bound code fastest.
//
// On the development machine (a virtual machine with two processors) one processor at a time runs
// loads, stores and vector arithmetic 30 to 60 % slower than the other, for seconds to minutes, as
// whatever shares its physical core on the host comes and goes; a chain of dependent arithmetic
// runs at the same speed on both. A process that the scheduler keeps on the slow one measures the
// audio path that much slower: the same build in the same process, its buffers wherever they are,
// measures 8.9 ns per stereo frame on one processor and 11.8 ns on the other, alternately, and a
// plain C loop over 4 KB shows the same split at the same moments. So before each measured run
// the thread tries a short loop of that kind on every processor it may use and stays on the
// fastest; the figure is the code's cost on an undisturbed processor.

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstddef>

namespace bench
{
    namespace detail
    {
        inline double threadSeconds()
        {
            timespec t {};
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
            return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
        }

        // About half a millisecond of loads, stores and single-precision arithmetic on 4 KB.
        inline double probeSeconds()
        {
            static float values[1024];
            const auto start = threadSeconds();

            for (int pass = 0; pass < 48; ++pass)
                for (int i = 0; i < 1024; ++i)
                    values[i] = values[i] * 0.5f + values[(i + 7) & 1023] + 1.0f;

            asm volatile ("" : : "r" (values) : "memory");
            return threadSeconds() - start;
        }
    }

    // The processor the calling thread now runs on (one of those it was allowed at the first call),
    // or -1 when the system gives no choice.
    inline int moveToQuietestProcessor()
    {
        static const cpu_set_t allowed = []
        {
            cpu_set_t set;
            CPU_ZERO (&set);
            sched_getaffinity (0, sizeof (set), &set);
            return set;
        }();

        int best = -1;
        double bestSeconds = 0.0;

        for (size_t cpu = 0; cpu < (size_t) CPU_SETSIZE; ++cpu)
        {
            if (! CPU_ISSET (cpu, &allowed))
                continue;

            cpu_set_t only;
            CPU_ZERO (&only);
            CPU_SET (cpu, &only);

            if (sched_setaffinity (0, sizeof (only), &only) != 0)
                continue;

            detail::probeSeconds();
            double seconds = detail::probeSeconds();

            for (int i = 0; i < 4; ++i)
                seconds = std::min (seconds, detail::probeSeconds());

            if (best < 0 || seconds < bestSeconds)
            {
                best = (int) cpu;
                bestSeconds = seconds;
            }
        }

        if (best >= 0)
        {
            cpu_set_t only;
            CPU_ZERO (&only);
            CPU_SET ((size_t) best, &only);
            sched_setaffinity (0, sizeof (only), &only);
        }

        return best;
    }
}
