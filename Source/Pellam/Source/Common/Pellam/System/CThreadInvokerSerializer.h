#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"

#include <list>
#include <memory>

namespace Pellam::System
{
    // Collects asynchronous calls and runs them in order, in one flush on the target invoker's thread, while
    // attached. A flush is triggered by a periodic timer (refresh time not 0 and a timer provider given) or
    // else by posting one flush to the invoker. Created detached: calls wait until Attach.
    class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                     public virtual Pellam::Core::ICommand,
                                     public virtual Pellam::Core::IRefreshTime
    {
    public:
        CThreadInvokerSerializer(IThreadInvoker* invoker, ITimerProvider* timers, int refreshTimeMs);
        ~CThreadInvokerSerializer() override;

        CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
        CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;

        // Straight to the invoker: it may overtake queued calls. Without an invoker an owned command is
        // deleted and the answer is false.
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        // Queues the call; false while a Flush refuses calls, and for a null command. A refused owned command
        // is deleted, as every invoker does with what it drops.
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        bool IsInvokerThread() override;

        // The flush: runs the queued calls, including those queued meanwhile, while attached.
        void Execute() override;

        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override;

        void Attach();
        // Queued calls stay queued.
        void Detach();
        // Discards the queued calls without running them (owned ones deleted).
        void Clear();
        // Runs what is queued, refusing calls meanwhile, then discards whatever is left.
        void Flush();

    private:
        // What a posted flush reaches: cleared by the destructor, so that a flush still queued on the invoker
        // then does nothing. Its lock is held around a posted flush, so the destructor also waits for one that
        // is running.
        struct CTarget
        {
            CCriticalSection m_Lock;
            CThreadInvokerSerializer* m_Serializer;
        };

        class CPostedFlush;

        bool UsesTimer() const { return m_RefreshTimeMs != 0 && m_TimerProvider != nullptr; }
        void PostFlush();
        void Discard();

        std::list<Pellam::Core::TOwnership<Pellam::Core::ICommand>> m_Pending;
        ITimerProvider* m_TimerProvider;
        IThreadInvoker* m_Invoker;
        CCriticalSection m_QueueLock;
        CCriticalSection m_FlushLock;
        // Written under both locks, so either one suffices to read it.
        int m_RefreshTimeMs;
        bool m_Attached = false;
        bool m_Accepting = true;
        std::shared_ptr<CTarget> m_Target;
    };
} // namespace Pellam::System
