#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CEvent.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"

#include <utility>
#include <vector>

namespace Pellam::GUI
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::ICommand;
    namespace RunLoop = Pellam::Platform::RunLoop;

    // The delivery queued on the run loop. m_Record and m_Wait are read and written under the set lock.
    class COSXThreadInvoker::CCallback : public RunLoop::ICall
    {
    public:
        // Where a synchronous caller waits; on its stack.
        struct CSyncWait
        {
            Pellam::System::CEvent m_Done;
            bool m_Ran = false;
        };

        // Runs the record's command; ran is set when it returns without throwing.
        static void RunCommand(CallbackStruct& record, bool& ran)
        {
            try
            {
                if (ICommand* command = record.m_Command.Get(); command != nullptr)
                    command->Execute();
                ran = true;
            }
            catch (...)
            {
                RunLoop::ReportCurrentException();
            }
        }

        CCallback(std::shared_ptr<CState> state, CallbackStruct* record, CSyncWait* wait)
            : m_State(std::move(state)), m_Record(record), m_Wait(wait)
        {}

        CCallback(const CCallback&) = delete;
        CCallback& operator=(const CCallback&) = delete;

        // Performed or discarded, the record leaves with the delivery, and the waiting caller is released.
        ~CCallback() override
        {
            CallbackStruct* orphan = nullptr;
            CSyncWait* wait = nullptr;
            {
                CAutoLock set(m_State->m_SetLock);
                if (m_Record != nullptr)
                {
                    m_State->m_Pending.erase(m_Record);
                    orphan = m_Record;
                    m_Record = nullptr;
                }
                std::swap(wait, m_Wait);
            }
            delete orphan;
            if (wait != nullptr)
            {
                wait->m_Ran = m_Ran;
                wait->m_Done.Set();
            }
        }

        void Perform() override
        {
            CAutoLock run(m_State->m_RunLock);
            CallbackStruct* record = nullptr;
            {
                CAutoLock set(m_State->m_SetLock);
                if (m_Record == nullptr)
                    return;
                record = m_Record;
                m_State->m_Pending.erase(record);
                m_Record = nullptr;
            }
            // Deleted, with an owned command, before the run lock is released.
            const std::unique_ptr<CallbackStruct> held(record);
            RunCommand(*record, m_Ran);
        }

        // Under the set lock: the record was cancelled or flushed.
        void Forget(bool ran) { Release(Detach(), ran); }

        // Under the set lock: the record leaves the delivery, which then does nothing; the waiting caller, if
        // any, is handed over to be released once the record ran.
        CSyncWait* Detach()
        {
            m_Record = nullptr;
            return std::exchange(m_Wait, nullptr);
        }

        static void Release(CSyncWait* wait, bool ran)
        {
            if (wait == nullptr)
                return;
            wait->m_Ran = ran;
            wait->m_Done.Set();
        }

        void Unpublish() { m_Record = nullptr; }

    private:
        std::shared_ptr<CState> m_State;
        CallbackStruct* m_Record;
        CSyncWait* m_Wait;
        bool m_Ran = false;
    };

    COSXThreadInvoker::COSXThreadInvoker(RunLoop::CRunLoop* thread) : m_State(std::make_shared<CState>())
    {
        m_State->m_Thread = thread;
    }

    COSXThreadInvoker::~COSXThreadInvoker()
    {
        SetThread(nullptr);
        CancelAll();
    }

    bool COSXThreadInvoker::SyncInvoke(ICommand* command, int ownership)
    {
        return Post(command, ownership, true);
    }

    bool COSXThreadInvoker::AsyncInvoke(ICommand* command, int ownership)
    {
        return Post(command, ownership, false);
    }

    bool COSXThreadInvoker::IsInvokerThread()
    {
        const RunLoop::CRunLoop* thread = m_State->m_Thread.load(std::memory_order_acquire);
        return thread != nullptr && thread->IsCurrentThread();
    }

    void COSXThreadInvoker::SetThread(RunLoop::CRunLoop* thread)
    {
        CAutoLock set(m_State->m_SetLock);
        m_State->m_Thread = thread;
    }

    RunLoop::CRunLoop* COSXThreadInvoker::GetThread()
    {
        CAutoLock set(m_State->m_SetLock);
        return m_State->m_Thread;
    }

    void COSXThreadInvoker::CancelAll()
    {
        CAutoLock run(m_State->m_RunLock);
        CPending records;
        {
            CAutoLock set(m_State->m_SetLock);
            records.swap(m_State->m_Pending);
            for (CallbackStruct* record : records)
                record->m_Callback->Forget(false);
        }
        for (CallbackStruct* record : records)
            delete record;
    }

    void COSXThreadInvoker::Flush()
    {
        SetThread(nullptr);
        CAutoLock run(m_State->m_RunLock);
        // Taken out and cut from their deliveries first: a command that runs here may cancel or flush again. The
        // commands run without the set lock, which a thread holding a lock of its own takes to post: a command
        // taking that lock would otherwise wait for the poster, which waits for the flush.
        struct CFlushed
        {
            CallbackStruct* m_Record;
            CCallback::CSyncWait* m_Wait;
            bool m_Ran;
        };
        std::vector<CFlushed> records;
        {
            CAutoLock set(m_State->m_SetLock);
            records.reserve(m_State->m_Pending.size());
            for (CallbackStruct* record : m_State->m_Pending)
                records.push_back({record, record->m_Callback->Detach(), false});
            m_State->m_Pending.clear();
        }
        for (CFlushed& flushed : records)
            CCallback::RunCommand(*flushed.m_Record, flushed.m_Ran);
        for (const CFlushed& flushed : records)
        {
            CCallback::Release(flushed.m_Wait, flushed.m_Ran);
            delete flushed.m_Record;
        }
    }

    bool COSXThreadInvoker::Post(ICommand* command, int ownership, bool wait)
    {
        if (command == nullptr)
            return false;
        auto* record = new CallbackStruct(command, ownership);
        CCallback::CSyncWait syncWait;
        auto callback = std::make_unique<CCallback>(m_State, record, wait ? &syncWait : nullptr);
        record->m_Callback = callback.get();

        RunLoop::CRunLoop* thread = nullptr;
        bool runHere = false;
        bool posted = false;
        {
            CAutoLock set(m_State->m_SetLock);
            thread = m_State->m_Thread;
            if (thread != nullptr)
            {
                record->m_Posting = m_State->m_NextPosting++;
                m_State->m_Pending.insert(record);
                const bool onThread = thread->IsCurrentThread();
                runHere = wait && onThread;
                if (!runHere)
                {
                    // The main thread posting to itself leaves mouse tracking undisturbed.
                    const unsigned modes = !wait && onThread && RunLoop::IsMainThread()
                                               ? RunLoop::kDefaultMode | RunLoop::kModalPanelMode
                                               : RunLoop::kCommonModes;
                    std::unique_ptr<RunLoop::ICall> call(std::move(callback));
                    posted = thread->Perform(call, modes);
                    if (!posted)
                        callback.reset(static_cast<CCallback*>(call.release()));
                }
            }
        }
        if (thread == nullptr)
        {
            callback->Unpublish();
            delete record;
            return false;
        }
        if (runHere)
        {
            callback->Perform();
            callback.reset();
            return syncWait.m_Ran;
        }
        if (!posted)
        {
            // Dropped outside the set lock, so that an owned command's destructor runs without it.
            callback.reset();
            return false;
        }
        if (!wait)
            return true;
        syncWait.m_Done.Wait(-1);
        return syncWait.m_Ran;
    }
} // namespace Pellam::GUI
