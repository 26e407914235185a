#pragma once

#include <cstddef>

// Watches what the calling thread does while a CRealTimeProbe lives: the mutexes it takes (by address), blocking
// waits and sleeps, C++ throws and file I/O. The program that links it interposes those calls for the whole
// process (bundles it loads included) and forwards each to the system; only the watched thread is counted. Under
// ThreadSanitizer nothing is interposed, since its own interceptors must see every mutex, and IsActive answers false.
namespace PellamTest
{
    class CRealTimeProbe
    {
    public:
        CRealTimeProbe();
        CRealTimeProbe(const CRealTimeProbe&) = delete;
        CRealTimeProbe& operator=(const CRealTimeProbe&) = delete;
        ~CRealTimeProbe();

        static bool IsActive();

        // Mutexes whose address lies in [begin, begin + size) are allowed.
        void AllowLocksWithin(const void* begin, std::size_t size);

        int GetLocks() const { return m_Locks; }
        int GetLocksNotAllowed() const { return m_LocksNotAllowed; }
        const void* GetFirstLockNotAllowed() const { return m_FirstLockNotAllowed; }
        int GetWaits() const { return m_Waits; }
        int GetThrows() const { return m_Throws; }
        int GetFileOperations() const { return m_FileOperations; }

        // For the interposers.
        void OnLock(const void* mutex);
        void OnWait() { ++m_Waits; }
        void OnThrow() { ++m_Throws; }
        void OnFileOperation() { ++m_FileOperations; }

    private:
        static constexpr int kMaxRanges = 32;

        struct SRange
        {
            const char* begin;
            const char* end;
        };

        SRange m_Ranges[kMaxRanges] = {};
        int m_RangesCount = 0;
        int m_Locks = 0;
        int m_LocksNotAllowed = 0;
        const void* m_FirstLockNotAllowed = nullptr;
        int m_Waits = 0;
        int m_Throws = 0;
        int m_FileOperations = 0;
        CRealTimeProbe* m_Outer;
    };

    // What a thread did under several probes one after another, added up (allocations from a counter the caller
    // reads).
    struct CRealTimeRecord
    {
        // The probe's counts added; the first lock not allowed is the earliest probe's.
        void Add(const CRealTimeProbe& probe)
        {
            locks += probe.GetLocks();
            locksNotAllowed += probe.GetLocksNotAllowed();
            if (firstNotAllowed == nullptr)
                firstNotAllowed = probe.GetFirstLockNotAllowed();
            waits += probe.GetWaits();
            throws += probe.GetThrows();
            fileOperations += probe.GetFileOperations();
        }

        int allocations = 0;
        int locks = 0;
        int locksNotAllowed = 0;
        const void* firstNotAllowed = nullptr;
        int waits = 0;
        int throws = 0;
        int fileOperations = 0;
    };
} // namespace PellamTest
