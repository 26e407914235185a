#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

namespace Pellam::Platform::RunLoop
{
    class CRunLoop;
}

namespace Pellam::GUI
{
    // Runs commands on the thread of a widget or window. A thread is known here by the run loop it runs
    // (CFRunLoopGetCurrent on that thread); the invoker has none until attached (SetThread) and after Flush. Any
    // thread may post; a command may post further commands while it runs.
    //
    // Each posted command is a record, pending until it runs, is cancelled (CancelAll) or flushed (Flush),
    // and one delivery queued on the thread's run loop. A delivery that finds its record gone does nothing; a
    // delivery the run loop discards (it stopped or was destroyed) drops its record, the owned command deleted.
    // A command that throws is caught on the thread that ran it and reported through the run loop's reporter.
    class COSXThreadInvoker : public virtual Pellam::System::IThreadInvoker
    {
    public:
        explicit COSXThreadInvoker(Pellam::Platform::RunLoop::CRunLoop* thread = nullptr);
        // Cancels what is still pending.
        ~COSXThreadInvoker() override;

        COSXThreadInvoker(const COSXThreadInvoker&) = delete;
        COSXThreadInvoker& operator=(const COSXThreadInvoker&) = delete;

        // Runs the command on the thread and returns once it ran (at once on the thread itself). True only when
        // the command ran to its end: without a thread, when the run loop drops the delivery, when the command
        // is cancelled while the caller waits, or when it throws, the answer is false, and the caller never
        // waits for a loop that will not run it.
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        // Posted from the main thread to itself, the command waits while the run loop tracks the mouse;
        // otherwise it runs in every mode. False without a thread, the owned command deleted.
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        bool IsInvokerThread() override;

        void SetThread(Pellam::Platform::RunLoop::CRunLoop* thread);
        Pellam::Platform::RunLoop::CRunLoop* GetThread();

        // Drops every pending command without running it (owned ones deleted).
        void CancelAll();
        // Forgets the thread, so that later posts fail, then runs every pending command once, here, in the order
        // they were posted, and drops them.
        void Flush();

        struct CallbackStruct;

    private:
        class CCallback;

        // Pending records in the order they were posted, so that Flush runs them as they were queued.
        struct CByPosting
        {
            bool operator()(const CallbackStruct* first, const CallbackStruct* second) const;
        };
        using CPending = std::set<CallbackStruct*, CByPosting>;

        // Shared with the deliveries, which may outlive the invoker.
        struct CState
        {
            // Guards m_Pending, m_Thread, m_NextPosting and what the records and deliveries say of each other.
            Pellam::System::CCriticalSection m_SetLock;
            // Held while a command runs, and by cancel and flush. Taken before m_SetLock.
            Pellam::System::CCriticalSection m_RunLock;
            CPending m_Pending;
            // Written under m_SetLock; IsInvokerThread reads it without the lock, since real-time threads ask
            // (a post holds that lock while it allocates).
            std::atomic<Pellam::Platform::RunLoop::CRunLoop*> m_Thread{nullptr};
            std::uint64_t m_NextPosting = 0;
        };

        bool Post(Pellam::Core::ICommand* command, int ownership, bool wait);

        std::shared_ptr<CState> m_State;
    };

    struct COSXThreadInvoker::CallbackStruct
    {
        CallbackStruct(Pellam::Core::ICommand* command, int ownership) : m_Command(command, ownership) {}

        Pellam::Core::TOwnership<Pellam::Core::ICommand> m_Command;
        // The delivery on its way, which points back at this record while it is pending.
        CCallback* m_Callback = nullptr;
        // Its place among the invoker's postings.
        std::uint64_t m_Posting = 0;
    };

    inline bool COSXThreadInvoker::CByPosting::operator()(const CallbackStruct* first,
                                                          const CallbackStruct* second) const
    {
        return first->m_Posting < second->m_Posting;
    }
} // namespace Pellam::GUI
