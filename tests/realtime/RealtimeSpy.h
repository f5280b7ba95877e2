#pragma once

// Counts heap allocations and lock acquisitions made by the calling thread while a
// RealtimeSpy::Scope is alive. The test executable replaces malloc and friends and the pthread
// locking functions with counting forwarders (see RealtimeSpy.cpp), so every allocation reaches
// the counter, whether it comes from operator new, the C library or JUCE.

namespace RealtimeSpy
{
    struct Counts
    {
        long allocations = 0;
        long locks = 0;
    };

    class Scope
    {
    public:
        Scope();
        ~Scope();
        Counts counts() const;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };
}
