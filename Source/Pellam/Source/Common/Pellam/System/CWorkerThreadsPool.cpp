/*
 * Triggering a registered task marks it pending and posts the semaphore; a worker, or a thread
 * calling RunOneTask, takes that wake-up and runs the next pending task in rotation. The wake-up
 * names no task, so it may find nothing to do. m_RegistryLock serialises changes to the list and
 * the workers, m_TasksLock covers the list while a task is picked, and a task's own lock is held
 * while the pool runs it; where they nest, they are taken in that order. When the last task
 * leaves, the workers are stopped.
 */
#include "Pellam/System/CWorkerThreadsPool.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CCommandThread.h"
#include "Pellam/System/CThread.h"

#include <algorithm>
#include <cerrno>
#include <cxxabi.h>
#include <memory>

namespace Pellam::System
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::ICommand;

    namespace
    {
        // Releases a lock that was taken before the guard existed.
        class CAdoptedLock
        {
        public:
            explicit CAdoptedLock(CCriticalSection& lock) : m_Lock(lock) {}
            ~CAdoptedLock() { m_Lock.Unlock(); }

            CAdoptedLock(const CAdoptedLock&) = delete;
            CAdoptedLock& operator=(const CAdoptedLock&) = delete;

        private:
            CCriticalSection& m_Lock;
        };
    } // namespace

    class CWorkerThreadsPool::CPoolWorkerThread : public virtual ICommand
    {
    public:
        explicit CPoolWorkerThread(CWorkerThreadsPool& pool) : m_Thread(this, 0, false), m_Running(false), m_Pool(&pool)
        {}

        ~CPoolWorkerThread() override { m_Thread.Join(-1); }

        CPoolWorkerThread(const CPoolWorkerThread&) = delete;
        CPoolWorkerThread& operator=(const CPoolWorkerThread&) = delete;

        // False when the thread could not be created.
        bool Start(float priority)
        {
            m_Running = true;
            if (m_Thread.Start(-1.0f) != 0)
            {
                m_Running = false;
                return false;
            }
            if (priority >= 0.0f)
                CThread::SetPriority(m_Thread.GetHandle(), priority);
            return true;
        }

        void Execute() override
        {
            for (;;)
            {
                m_Pool->TakeWakeUp();
                // Read after the wake-up, since StopAllWorkers clears the flag and then posts to
                // bring a sleeping worker to this test.
                if (!m_Running)
                    return;
                try
                {
                    m_Pool->RunNextPendingTask();
                }
                catch (abi::__forced_unwind&)
                {
                    // Thread cancellation unwinds the stack with this exception, and the runtime
                    // aborts the process if a handler swallows it.
                    throw;
                }
                catch (...)
                {
                    // A failing task must not cost the pool a worker; nobody on this thread could handle it.
                }
            }
        }

        CCommandThread m_Thread;
        std::atomic<bool> m_Running;

    private:
        CWorkerThreadsPool* m_Pool;
    };

    CWorkerThreadsPool::CWorkerThreadsPool(int maxThreads, float priority)
        : m_NextTask(-1), m_Tasks(nullptr), m_Stopping(false),
          m_MaxThreads(maxThreads < 0 ? CThread::GetCPUCount() : maxThreads), m_Priority(priority)
    {
        sem_init(&m_Semaphore, 0, 0);
        m_Threads.reserve(static_cast<std::size_t>(m_MaxThreads));
    }

    CWorkerThreadsPool::~CWorkerThreadsPool()
    {
        {
            CAutoLock registry(m_RegistryLock);
            StopAllWorkers();
            if (m_Tasks != nullptr)
            {
                for (int i = 0; i < m_Tasks->m_Count; ++i)
                {
                    // With a null pool, a later Trigger posts nothing and the task's destructor
                    // does not call back into this object.
                    m_Tasks->m_Items[i]->m_Pool = nullptr;
                    m_Tasks->m_Items[i]->m_Index = -1;
                }
            }
            delete m_Tasks;
            m_Tasks = nullptr;
        }
        sem_destroy(&m_Semaphore);
    }

    IPoolWorkerTask* CWorkerThreadsPool::CreateTask(ICommand* command, int ownership)
    {
        if (command == nullptr)
            return nullptr;
        auto* task = new CWorkerTask(this, command, ownership);
        try
        {
            Register(task);
        }
        catch (...)
        {
            // The task's destructor also takes it out of the list if the failure came after it was
            // entered.
            delete task;
            throw;
        }
        return task;
    }

    IWaitablePoolWorkerTask* CWorkerThreadsPool::CreateWaitableTask(ICommand* command, int ownership)
    {
        if (command == nullptr)
            return nullptr;
        auto* task = new CWaitableWorkerTask(this, command, ownership);
        try
        {
            Register(task);
        }
        catch (...)
        {
            delete task;
            throw;
        }
        return task;
    }

    bool CWorkerThreadsPool::RunOneTask()
    {
        if (sem_trywait(&m_Semaphore) != 0)
            return false;
        if (m_Stopping)
        {
            // StopAllWorkers posts one wake-up per worker; keeping this one could leave a worker
            // asleep and the join waiting for it.
            PostWakeUp();
            return false;
        }
        return RunNextPendingTask();
    }

    int CWorkerThreadsPool::GetThreadCount()
    {
        CAutoLock registry(m_RegistryLock);
        return static_cast<int>(m_Threads.size());
    }

    CWorkerThreadsPool& CWorkerThreadsPool::GetSharedPool()
    {
        static CWorkerThreadsPool pool(SharedPoolThreadCount(CThread::GetCPUCount()), 0.5f);
        return pool;
    }

    CWorkerThreadsPool& CWorkerThreadsPool::GetHighPriorityPool()
    {
        static CWorkerThreadsPool pool(HighPriorityPoolThreadCount(CThread::GetCPUCount()), 1.0f);
        return pool;
    }

    void CWorkerThreadsPool::Register(CWorkerTask* task)
    {
        // Declared before the registry lock so that a replaced list is freed after every lock is released.
        std::unique_ptr<CTaskList> retired;
        CAutoLock registry(m_RegistryLock);

        const int count = m_Tasks != nullptr ? m_Tasks->m_Count : 0;
        if (m_Tasks != nullptr && count < m_Tasks->m_Capacity)
        {
            CAutoLock tasks(m_TasksLock);
            m_Tasks->m_Items[count] = task;
            m_Tasks->m_Count = count + 1;
        }
        else
        {
            // Only registry holders change the list, so it can be copied without holding up the workers.
            auto grown = std::make_unique<CTaskList>(2 * count + 2);
            // The new list has room for 2 * count + 2 tasks, so capacities run 2, 6, 14. With no
            // list yet, the copied range is empty.
            std::copy(m_Tasks != nullptr ? m_Tasks->m_Items : nullptr,
                      m_Tasks != nullptr ? m_Tasks->m_Items + count : nullptr, grown->m_Items);
            grown->m_Items[count] = task;
            grown->m_Count = count + 1;
            CAutoLock tasks(m_TasksLock);
            retired.reset(m_Tasks);
            m_Tasks = grown.release();
        }
        // Set before AddWorker, which may throw: the deletion in CreateTask then finds the entry
        // by this index and removes it.
        task->m_Index = count;

        // With a maximum of 4, the first four tasks bring one worker each and a fifth brings none.
        // A maximum of 0 leaves the work to RunOneTask and RunIfPending.
        if (static_cast<int>(m_Threads.size()) < std::min(count + 1, m_MaxThreads))
            AddWorker();
    }

    void CWorkerThreadsPool::Unregister(CWorkerTask* task)
    {
        std::unique_ptr<CTaskList> detached;
        CAutoLock registry(m_RegistryLock);

        const int index = task->m_Index;
        if (m_Tasks != nullptr && index >= 0 && index < m_Tasks->m_Count && m_Tasks->m_Items[index] == task)
        {
            CAutoLock tasks(m_TasksLock);
            const int count = m_Tasks->m_Count;
            if (count > 1)
            {
                for (int i = index + 1; i < count; ++i)
                {
                    // Closing the gap keeps the order of the rest: removing index 1 of 4 moves the
                    // tasks at 2 and 3 to 1 and 2.
                    m_Tasks->m_Items[i - 1] = m_Tasks->m_Items[i];
                    m_Tasks->m_Items[i - 1]->m_Index = i - 1;
                }
                m_Tasks->m_Count = count - 1;
            }
            else
            {
                detached.reset(m_Tasks);
                m_Tasks = nullptr;
            }
        }
        // The list lock is free again by now, so the wait below does not keep it from the workers.
        // The null pool makes a second Unregister, from the base destructor, do nothing.
        task->m_Index = -1;
        task->m_Pool = nullptr;

        // A worker that picked the task before it left the list holds its lock until the run is over.
        task->m_Lock.Lock();
        task->m_Lock.Unlock();

        if (m_Tasks == nullptr)
        {
            StopAllWorkers();
            // Wake-ups posted for tasks that are gone would only send the next workers round for nothing.
            while (sem_trywait(&m_Semaphore) == 0)
            {}
        }
    }

    void CWorkerThreadsPool::AddWorker()
    {
        auto worker = std::make_unique<CPoolWorkerThread>(*this);
        m_Threads.push_back(worker.get());
        if (!worker->Start(m_Priority))
        {
            // The next registration tries again.
            m_Threads.pop_back();
            return;
        }
        worker.release();
    }

    void CWorkerThreadsPool::StopAllWorkers()
    {
        if (m_Threads.empty())
            return;
        // All flags go down before the first post, or a worker could take a wake-up, still read
        // true and go back to sleep, leaving one wake-up too few.
        for (CPoolWorkerThread* worker : m_Threads)
            worker->m_Running = false;
        m_Stopping = true;
        for (std::size_t i = 0; i < m_Threads.size(); ++i)
            PostWakeUp();
        for (CPoolWorkerThread* worker : m_Threads)
            delete worker;
        m_Threads.clear();
        m_Stopping = false;
    }

    void CWorkerThreadsPool::PostWakeUp()
    {
        sem_post(&m_Semaphore);
    }

    void CWorkerThreadsPool::TakeWakeUp()
    {
        // A signal handler can interrupt sem_wait; without the retry the worker would go on
        // without having taken a wake-up.
        while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
        {}
    }

    bool CWorkerThreadsPool::RunNextPendingTask()
    {
        CWorkerTask* task = nullptr;
        {
            CAutoLock tasks(m_TasksLock);
            const int count = m_Tasks != nullptr ? m_Tasks->m_Count : 0;
            for (int tried = 0; tried < count; ++tried)
            {
                // The search starts after the task picked last, so one busy task cannot keep the
                // others waiting. The wrap also copes with a list that has shrunk: with m_NextTask
                // at 4 and 3 tasks left, 5 < 3 fails and index 0 is next.
                m_NextTask = m_NextTask + 1 < count ? m_NextTask + 1 : 0;
                CWorkerTask* candidate = m_Tasks->m_Items[m_NextTask];
                // The flag falls before the run, so a Trigger during the run marks the task again
                // and leads to another run instead of being lost.
                if (candidate->m_PendingFlag.exchange(0, std::memory_order_acq_rel) == 1)
                {
                    task = candidate;
                    break;
                }
            }
            if (task == nullptr)
                return false;
            // Taken before the list lock goes, so that removing the task waits for this run.
            task->m_Lock.Lock();
        }
        // Releases the task's lock even when Run throws; otherwise Unregister would wait for it
        // for ever.
        CAdoptedLock running(task->m_Lock);
        task->Run();
        return true;
    }

    CWorkerThreadsPool::CWorkerTask::CWorkerTask(CWorkerThreadsPool* pool, ICommand* command, int ownership)
        : m_Pool(pool), m_Index(-1), m_PendingFlag(0), m_Command(command, ownership)
    {}

    CWorkerThreadsPool::CWorkerTask::~CWorkerTask()
    {
        Unregister();
    }

    void CWorkerThreadsPool::CWorkerTask::Unregister()
    {
        if (CWorkerThreadsPool* pool = m_Pool.load(); pool != nullptr)
            pool->Unregister(this);
    }

    void CWorkerThreadsPool::CWorkerTask::Trigger()
    {
        // A flag already up has had its wake-up, so three triggers before a run post once and give
        // one run.
        if (m_PendingFlag.exchange(1, std::memory_order_acq_rel) == 1)
            return;
        if (CWorkerThreadsPool* pool = m_Pool.load(std::memory_order_acquire); pool != nullptr)
            pool->PostWakeUp();
    }

    bool CWorkerThreadsPool::CWorkerTask::RunIfPending()
    {
        // Whoever swaps the 1 for a 0 owns the run, so a worker and this caller cannot both act on
        // one trigger.
        if (m_PendingFlag.exchange(0, std::memory_order_acq_rel) != 1)
            return false;
        Run();
        return true;
    }

    void CWorkerThreadsPool::CWorkerTask::Run()
    {
        if (ICommand* command = m_Command.Get(); command != nullptr)
            command->Execute();
    }

    CWorkerThreadsPool::CWaitableWorkerTask::CWaitableWorkerTask(CWorkerThreadsPool* pool, ICommand* command,
                                                                 int ownership)
        : CWorkerTask(pool, command, ownership)
    {}

    CWorkerThreadsPool::CWaitableWorkerTask::~CWaitableWorkerTask()
    {
        Unregister();
    }

    void CWorkerThreadsPool::CWaitableWorkerTask::Run()
    {
        // A run that fails still counts as done: its waiter must not sleep for ever.
        struct CSetOnExit
        {
            CWaitableEvent& m_Event;
            ~CSetOnExit() { m_Event.Set(); }
        } done{m_DoneEvent};
        // On a worker the event is set while the task's lock is still held, so a waiter that then
        // deletes the task stays in Unregister until the worker lets go.
        CWorkerTask::Run();
    }

    void CWorkerThreadsPool::CWaitableWorkerTask::Wait()
    {
        // One run satisfies one wait. A run nobody waited for leaves the event set, and the next
        // Wait returns at once.
        m_DoneEvent.Wait(-1);
    }

    int SharedPoolThreadCount(int processorCount)
    {
        return std::max(processorCount, 0);
    }

    int HighPriorityPoolThreadCount(int processorCount)
    {
        // 8 processors give 7 workers and 1 gives none. Without the clamp a count of 0 would give
        // -1, which the constructor takes as one worker per processor.
        return std::max(processorCount - 1, 0);
    }
} // namespace Pellam::System
