#include "Pellam/System/CThreadInvokerSerializer.h"

#include "Pellam/Core/CAutoLock.h"

namespace Pellam::System
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::ICommand;
    using Pellam::Core::TOwnership;

    class CThreadInvokerSerializer::CPostedFlush : public virtual ICommand
    {
    public:
        explicit CPostedFlush(std::shared_ptr<CTarget> target) : m_Target(std::move(target)) {}

        void Execute() override
        {
            CAutoLock lock(m_Target->m_Lock);
            if (m_Target->m_Serializer != nullptr)
                m_Target->m_Serializer->Execute();
        }

    private:
        std::shared_ptr<CTarget> m_Target;
    };

    CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* invoker, ITimerProvider* timers,
                                                       int refreshTimeMs)
        : m_TimerProvider(timers), m_Invoker(invoker), m_RefreshTimeMs(refreshTimeMs),
          m_Target(std::make_shared<CTarget>())
    {
        m_Target->m_Serializer = this;
    }

    CThreadInvokerSerializer::~CThreadInvokerSerializer()
    {
        bool stopTimer = false;
        {
            CAutoLock flush(m_FlushLock);
            stopTimer = m_Attached && UsesTimer();
        }
        // Providers return from StopTimer only once no tick of ours runs any more.
        if (stopTimer)
            m_TimerProvider->StopTimer(this, false);
        {
            CAutoLock lock(m_Target->m_Lock);
            m_Target->m_Serializer = nullptr;
        }
        Discard();
    }

    bool CThreadInvokerSerializer::SyncInvoke(ICommand* command, int ownership)
    {
        if (m_Invoker == nullptr)
        {
            TOwnership<ICommand> dropped(command, ownership);
            return false;
        }
        return m_Invoker->SyncInvoke(command, ownership);
    }

    bool CThreadInvokerSerializer::AsyncInvoke(ICommand* command, int ownership)
    {
        if (command == nullptr)
            return false;
        bool post = false;
        {
            CAutoLock lock(m_QueueLock);
            if (!m_Accepting)
            {
                TOwnership<ICommand> refused(command, ownership);
                return false;
            }
            post = m_Pending.empty() && !UsesTimer();
            m_Pending.emplace_back(command, ownership);
        }
        // Posted outside the queue lock: the invoker takes locks of its own. A post that races with another
        // one only adds an empty flush.
        if (post)
            PostFlush();
        return true;
    }

    bool CThreadInvokerSerializer::IsInvokerThread()
    {
        return m_Invoker != nullptr && m_Invoker->IsInvokerThread();
    }

    void CThreadInvokerSerializer::Execute()
    {
        CAutoLock flush(m_FlushLock);
        for (;;)
        {
            std::list<TOwnership<ICommand>> call;
            {
                CAutoLock queue(m_QueueLock);
                if (m_Pending.empty() || !m_Attached)
                    break;
                call.splice(call.end(), m_Pending, m_Pending.begin());
            }
            // The holder deletes an owned command also when Execute throws.
            if (ICommand* command = call.front().Get(); command != nullptr)
                command->Execute();
        }
    }

    void CThreadInvokerSerializer::SetRefreshTime(int ms)
    {
        bool attached = false;
        {
            CAutoLock flush(m_FlushLock);
            if (ms == m_RefreshTimeMs)
                return;
            attached = m_Attached;
        }
        if (attached)
            Detach();
        {
            CAutoLock flush(m_FlushLock);
            CAutoLock queue(m_QueueLock);
            m_RefreshTimeMs = ms;
        }
        if (attached)
            Attach();
    }

    int CThreadInvokerSerializer::GetRefreshTime()
    {
        CAutoLock flush(m_FlushLock);
        return m_RefreshTimeMs;
    }

    void CThreadInvokerSerializer::Attach()
    {
        bool useTimer = false;
        int periodMs = 0;
        {
            CAutoLock flush(m_FlushLock);
            m_Attached = true;
            useTimer = UsesTimer();
            periodMs = m_RefreshTimeMs;
        }
        // Providers are called without our locks held: their StopTimer may wait for a tick that needs them.
        if (useTimer)
        {
            m_TimerProvider->StartTimer(periodMs, this);
            return;
        }
        bool pending = false;
        {
            CAutoLock queue(m_QueueLock);
            pending = !m_Pending.empty();
        }
        if (pending)
            PostFlush();
    }

    void CThreadInvokerSerializer::Detach()
    {
        bool useTimer = false;
        {
            CAutoLock flush(m_FlushLock);
            m_Attached = false;
            useTimer = UsesTimer();
        }
        if (useTimer)
            m_TimerProvider->StopTimer(this, false);
    }

    void CThreadInvokerSerializer::Clear()
    {
        CAutoLock flush(m_FlushLock);
        Discard();
    }

    void CThreadInvokerSerializer::Flush()
    {
        // Accepts again even when a queued command throws.
        struct CRefusal
        {
            CThreadInvokerSerializer& m_Serializer;
            explicit CRefusal(CThreadInvokerSerializer& serializer) : m_Serializer(serializer) { SetAccepting(false); }
            ~CRefusal() { SetAccepting(true); }
            void SetAccepting(bool accepting)
            {
                CAutoLock queue(m_Serializer.m_QueueLock);
                m_Serializer.m_Accepting = accepting;
            }
        } refusal(*this);
        Execute();
        Clear();
    }

    void CThreadInvokerSerializer::PostFlush()
    {
        if (m_Invoker != nullptr)
            m_Invoker->AsyncInvoke(new CPostedFlush(m_Target), 1);
    }

    void CThreadInvokerSerializer::Discard()
    {
        std::list<TOwnership<ICommand>> discarded;
        {
            CAutoLock queue(m_QueueLock);
            discarded.swap(m_Pending);
        }
        // Deleted outside the lock: a command's destructor may queue another call.
    }
} // namespace Pellam::System
