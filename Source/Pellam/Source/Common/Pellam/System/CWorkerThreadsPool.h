#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CWaitableEvent.h"
#include "Pellam/System/IPoolWorkerTask.h"
#include "Pellam/System/IWaitablePoolWorkerTask.h"

#include <atomic>
#include <cstdint>
#include <semaphore.h>
#include <vector>

namespace Pellam::System
{
    // Worker threads that run registered tasks each time they are triggered. Workers are created lazily, one
    // per registration up to the maximum, and all stopped and joined when the last task goes. Triggering is an
    // atomic exchange and, for a task not already pending, one semaphore post: it neither allocates nor waits,
    // so the audio thread may trigger.
    class CWorkerThreadsPool
    {
    public:
        class CWorkerTask;
        class CWaitableWorkerTask;

        // A negative maximum means one worker per logical processor. priority is on CThread's 0..1 scale;
        // negative leaves the workers' scheduling as created.
        CWorkerThreadsPool(int maxThreads, float priority);
        // Joins every worker. Tasks still alive afterwards are cut loose: they no longer reach the pool.
        ~CWorkerThreadsPool();

        CWorkerThreadsPool(const CWorkerThreadsPool&) = delete;
        CWorkerThreadsPool& operator=(const CWorkerThreadsPool&) = delete;

        // Null for a null command; else a new registered task that belongs to the caller. ownership 1 hands the
        // command to the task. A task must not be deleted from inside its own run on a worker, nor the last
        // task of a pool on one of that pool's workers.
        virtual IPoolWorkerTask* CreateTask(Pellam::Core::ICommand* command, int ownership);
        virtual IWaitablePoolWorkerTask* CreateWaitableTask(Pellam::Core::ICommand* command, int ownership);

        // Lets the calling thread do a worker's job once, without waiting: takes a posted wake-up if there is
        // one and runs the next pending task. False when there was no wake-up or nothing pending.
        bool RunOneTask();

        int GetMaxThreadCount() const { return m_MaxThreads; }
        float GetPriority() const { return m_Priority; }
        // The workers running now.
        int GetThreadCount();

        // One worker per logical processor at priority 0.5; lives until process exit.
        static CWorkerThreadsPool& GetSharedPool();
        // One worker less than the logical processors (none on a single processor) at priority 1.0.
        static CWorkerThreadsPool& GetHighPriorityPool();

    private:
        class CPoolWorkerThread;

        // Capacity fixed at creation: growing builds a new list, so that workers only wait for a pointer switch.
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

        void Register(CWorkerTask* task);
        void Unregister(CWorkerTask* task);
        void AddWorker();
        void StopAllWorkers();
        void PostWakeUp();
        void TakeWakeUp();
        // Picks the next pending task in rotation and runs it; false when none was pending.
        bool RunNextPendingTask();

        int m_NextTask;
        CTaskList* m_Tasks;
        CCriticalSection m_TasksLock;
        CCriticalSection m_RegistryLock;
        std::vector<CPoolWorkerThread*> m_Threads;
        // Counts the wake-ups not yet taken by a worker; posting to it never blocks.
        sem_t m_Semaphore;
        // Set while the workers are being stopped, so that RunOneTask hands back a wake-up meant for a worker.
        std::atomic<bool> m_Stopping;
        int m_MaxThreads;
        float m_Priority;
    };

    class CWorkerThreadsPool::CWorkerTask : public virtual IPoolWorkerTask, public virtual Pellam::Core::ICommand
    {
    public:
        CWorkerTask(CWorkerThreadsPool* pool, Pellam::Core::ICommand* command, int ownership);
        // Leaves the pool first; a run of the task on a worker finishes before that returns.
        ~CWorkerTask() override;

        CWorkerTask(const CWorkerTask&) = delete;
        CWorkerTask& operator=(const CWorkerTask&) = delete;

        void Trigger() override;
        bool RunIfPending() override;
        virtual void Run();
        void Execute() override { Run(); }

        // The task's position in the pool's list; -1 when it is not registered.
        int GetIndex() const { return m_Index; }

    protected:
        void Unregister();

    private:
        friend class CWorkerThreadsPool;

        std::atomic<CWorkerThreadsPool*> m_Pool;
        int m_Index;
        std::atomic<std::int32_t> m_PendingFlag;
        Pellam::Core::TOwnership<Pellam::Core::ICommand> m_Command;
        CCriticalSection m_Lock;
    };

    class CWorkerThreadsPool::CWaitableWorkerTask : public CWorkerTask, public virtual IWaitablePoolWorkerTask
    {
    public:
        CWaitableWorkerTask(CWorkerThreadsPool* pool, Pellam::Core::ICommand* command, int ownership);
        // Leaves the pool before the event goes, so that no worker sets an event that no longer exists.
        ~CWaitableWorkerTask() override;

        void Run() override;
        void Wait() override;

    private:
        CWaitableEvent m_DoneEvent;
    };

    // The sizes of the two shared pools on a machine with the given number of logical processors.
    int SharedPoolThreadCount(int processorCount);
    int HighPriorityPoolThreadCount(int processorCount);
} // namespace Pellam::System
