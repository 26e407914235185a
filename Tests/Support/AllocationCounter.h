#pragma once

// Counts the heap allocations and frees of the calling thread while a CAllocationCounter lives. Under
// AddressSanitizer or ThreadSanitizer it listens to the sanitizer's allocation hooks; otherwise it replaces the global
// operators new and delete of the test program that links it, which a program can do only once, so tests that need
// counts share this one.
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
        // Blocks given back (null pointers are not counted).
        int GetFreeCount() const;

    private:
        int m_start;
        int m_freesStart;
        bool m_wasCounting;
    };
} // namespace PellamTest
