#pragma once

// Counts the heap allocations of the calling thread while a CAllocationCounter lives. Under AddressSanitizer it
// listens to the sanitizer's allocation hook; otherwise it replaces the global operator new of the
// test program that links it, which a program can do only once, so tests that need counts share this one.
namespace PellamTest
{
    class CAllocationCounter
    {
    public:
        CAllocationCounter();
        CAllocationCounter(const CAllocationCounter&) = delete;
        CAllocationCounter& operator=(const CAllocationCounter&) = delete;
        ~CAllocationCounter();

        int GetCount() const;

    private:
        int m_start;
        bool m_wasCounting;
    };
} // namespace PellamTest
