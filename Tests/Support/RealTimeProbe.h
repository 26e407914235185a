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
} // namespace PellamTest
