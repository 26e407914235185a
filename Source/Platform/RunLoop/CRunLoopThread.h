#pragma once

#include "Platform/PlatformAPI.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <memory>
#include <thread>

namespace Pellam::Platform::RunLoop
{
    // A thread of its own that runs its loop until Stop.
    class PELLAM_PLATFORM_API CRunLoopThread
    {
    public:
        // Returns once the thread's loop exists.
        CRunLoopThread();
        // Stops the loop and joins the thread, then destroys the loop. Not on the loop's own thread.
        ~CRunLoopThread();

        CRunLoopThread(const CRunLoopThread&) = delete;
        CRunLoopThread& operator=(const CRunLoopThread&) = delete;

        CRunLoop& GetRunLoop() { return *m_Loop; }
        // Stops the loop for good and, unless called on its own thread, joins the thread.
        void Stop();

    private:
        std::unique_ptr<CRunLoop> m_Loop;
        std::thread m_Thread;
    };
} // namespace Pellam::Platform::RunLoop
