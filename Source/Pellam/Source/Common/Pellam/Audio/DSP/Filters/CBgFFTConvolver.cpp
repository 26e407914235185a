/*
 * Moves the convolver's tail steps onto a pool task, or runs them inline when there is none.
 * StartTailStep and WaitForTailStep work as a pair, with m_started marking a step that has not
 * been waited for yet.
 */
#include "Pellam/Audio/DSP/Filters/CBgFFTConvolver.h"

#include "Pellam/System/CWorkerThreadsPool.h"
#include "Pellam/System/IWaitablePoolWorkerTask.h"

namespace Pellam::Audio::DSP::Filters
{
    CBgFFTConvolver::CBgFFTConvolver()
        : m_task(nullptr), m_command(this, &CBgFFTConvolver::RunTailStep), m_started(false)
    {}

    CBgFFTConvolver::~CBgFFTConvolver()
    {
        // The task's command calls into this object, so the task must go while the members and the
        // base still exist.
        DeleteTask();
    }

    void CBgFFTConvolver::CreateTask()
    {
        CreateTask(System::CWorkerThreadsPool::GetHighPriorityPool());
    }

    void CBgFFTConvolver::CreateTask(System::CWorkerThreadsPool& pool)
    {
        // A step still waited for would be lost with its task.
        WaitForTailStep();
        DeleteTask();
        m_task = pool.CreateWaitableTask(&m_command, 0);
    }

    void CBgFFTConvolver::DeleteTask()
    {
        System::IWaitablePoolWorkerTask* task = m_task;
        m_task = nullptr;
        m_started = false;
        delete task;
    }

    void CBgFFTConvolver::StartTailStep()
    {
        if (m_task == nullptr)
        {
            // The step is complete on return, so m_started stays false and the later wait has
            // nothing to do.
            RunTailStep();
            return;
        }
        m_task->Trigger();
        m_started = true;
    }

    void CBgFFTConvolver::WaitForTailStep()
    {
        if (m_task == nullptr || !m_started)
            return;
        // Taking an unclaimed step here avoids waiting for a busy pool to get to it.
        m_task->RunIfPending();
        m_task->Wait();
        m_started = false;
    }
} // namespace Pellam::Audio::DSP::Filters
