#pragma once

#include <pthread.h>

namespace Pellam::System
{
    // One operating-system thread running an entry function. The owner collects a started thread with
    // Join(-1) before destroying the object; the destructor neither joins nor cancels.
    class CThread
    {
    public:
        using EntryFunction = void (*)(void* argument);

        CThread(EntryFunction function, void* argument, bool start = false);
        virtual ~CThread();

        CThread(const CThread&) = delete;
        CThread& operator=(const CThread&) = delete;

        // priority in 0..1 maps onto the range of the thread's scheduling policy; a negative one leaves the
        // scheduling as created. 0 on success, else the error code of the first step that failed.
        virtual int Start(float priority);
        // Deferred cancellation; ESRCH when no started thread waits to be joined.
        virtual int Cancel();
        virtual bool IsCurrentThread();
        // Only -1 waits: it collects the thread and returns the system result (ESRCH when there is none to
        // collect). Any other value returns 0 at once.
        virtual int Join(int timeoutMs);
        virtual pthread_t GetHandle();

        static bool SetPriority(pthread_t thread, float priority);
        static pthread_t GetCurrentThreadHandle();
        static int Join(pthread_t thread);
        static bool IsSameThread(pthread_t a, pthread_t b);
        // Logical processors; 1 when the system cannot tell.
        static int GetCPUCount();

    protected:
        pthread_t m_Handle;
        void* m_Argument;
        EntryFunction m_Proc;

    private:
        static void* Run(void* thread);
        static int ApplyPriority(pthread_t thread, float priority);

        // Guards Join and Cancel against a handle that was never created or was already collected.
        bool m_Joinable;
    };

    // The priority within [minimum, maximum] that the 0..1 scale gives: minimum + trunc((maximum - minimum) *
    // priority) in single precision, so 0 gives the minimum, 1 the maximum, 0.5 the truncated middle. Values
    // outside 0..1 are not clamped to the range, only to what an int can hold; NaN counts as 0.
    int MapThreadPriority(float priority, int minimum, int maximum);

    // The processor count from the system's answer: 1 when the query failed.
    int ProcessorCountFromQuery(long answer);
} // namespace Pellam::System
