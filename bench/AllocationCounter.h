#pragma once

// Counts heap allocations of the calling thread while an AllocationCounter::Scope is alive. The
// benchmark program replaces malloc and its relatives with counting forwarders to glibc's own
// (AllocationCounter.cpp), so allocations through operator new, the C library and JUCE all count.
namespace AllocationCounter
{
    class Scope
    {
    public:
        Scope();
        ~Scope();
        long count() const;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };
}
