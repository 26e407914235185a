#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/IPoolWorkerTask.h"
#include "Pellam/System/IWaitablePoolWorkerTask.h"

namespace Pellam::System
{
    // The pool interface without threads: a triggered task runs on whichever thread asks for it through
    // RunIfPending or Wait. Nothing is locked; the owner keeps a task on one thread at a time.
    class CNoThreadPool
    {
    public:
        class CWorkerTask;

        CNoThreadPool();
        // Tasks still alive afterwards no longer reach the pool.
        ~CNoThreadPool();

        CNoThreadPool(const CNoThreadPool&) = delete;
        CNoThreadPool& operator=(const CNoThreadPool&) = delete;

        // Null for a null command; else a new task that belongs to the caller. ownership 1 hands the command
        // to the task.
        virtual IPoolWorkerTask* CreateTask(Pellam::Core::ICommand* command, int ownership);
        virtual IWaitablePoolWorkerTask* CreateWaitableTask(Pellam::Core::ICommand* command, int ownership);

    private:
        struct CTaskList
        {
            explicit CTaskList(int capacity) : m_Items(new CWorkerTask*[capacity]), m_Count(0), m_Capacity(capacity) {}
            ~CTaskList() { delete[] m_Items; }

            CTaskList(const CTaskList&) = delete;
            CTaskList& operator=(const CTaskList&) = delete;

            CWorkerTask** m_Items;
            int m_Count;
            int m_Capacity;
        };

        void Remove(CWorkerTask* task);

        CTaskList* m_Tasks;
    };

    class CNoThreadPool::CWorkerTask : public virtual IWaitablePoolWorkerTask, public virtual Pellam::Core::ICommand
    {
    public:
        CWorkerTask(CNoThreadPool* pool, Pellam::Core::ICommand* command, int ownership);
        ~CWorkerTask() override;

        CWorkerTask(const CWorkerTask&) = delete;
        CWorkerTask& operator=(const CWorkerTask&) = delete;

        void Trigger() override;
        bool RunIfPending() override;
        // Runs the command when the task is pending.
        void Wait() override;
        virtual void Run();
        void Execute() override { Run(); }

        // The task's position in the pool's list; -1 when it is not in one.
        int GetIndex() const { return m_Index; }

    private:
        friend class CNoThreadPool;

        CNoThreadPool* m_Pool;
        int m_Index;
        bool m_Pending;
        Pellam::Core::TOwnership<Pellam::Core::ICommand> m_Command;
    };
} // namespace Pellam::System
