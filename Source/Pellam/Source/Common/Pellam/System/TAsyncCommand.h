#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/System/IThreadInvoker.h"

#include <atomic>

namespace Pellam::System
{
    // A listener that runs a member function of T on the invoker's thread, never in the notifying call. On the
    // invoker's thread the call is queued (AsyncInvoke, lent), so it runs after the calls queued before it. Any
    // other thread (the audio thread included) only counts the call in an atomic: nothing there allocates or
    // locks. The owner takes the counts on the invoker's thread (TakeMarks, from a timer) and does the work; a
    // queue that refuses a call counts it as well. Without an invoker the call runs at once.
    template <class T> class TAsyncCommand : public virtual Core::ICommand
    {
    public:
        using Function = typename Core::TCommand<T>::Function;

        TAsyncCommand(T* object, Function function, IThreadInvoker* invoker)
            : m_Command(object, function), m_Invoker(invoker)
        {}
        TAsyncCommand(const TAsyncCommand&) = delete;
        TAsyncCommand& operator=(const TAsyncCommand&) = delete;

        void Execute() override
        {
            if (m_Invoker == nullptr)
            {
                m_Command.Execute();
                return;
            }
            if (m_Invoker->IsInvokerThread() && m_Invoker->AsyncInvoke(&m_Command, 0))
                return;
            m_Marks.fetch_add(1, std::memory_order_release);
        }

        // The calls counted since the last time; invoker's thread.
        int TakeMarks() { return m_Marks.exchange(0, std::memory_order_acquire); }
        // The call itself, as the invoker runs it.
        Core::ICommand& GetCommand() { return m_Command; }

    private:
        Core::TCommand<T> m_Command;
        IThreadInvoker* m_Invoker;
        std::atomic<int> m_Marks{0};
    };
} // namespace Pellam::System
