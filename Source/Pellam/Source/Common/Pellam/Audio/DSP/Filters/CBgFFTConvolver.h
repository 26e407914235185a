#pragma once

#include "Pellam/Audio/DSP/Algorithm/CPartitionedConvolver.h"
#include "Pellam/Core/TCommand.h"

namespace Pellam::System
{
    class CWorkerThreadsPool;
    class IWaitablePoolWorkerTask;
} // namespace Pellam::System

namespace Pellam::Audio::DSP::Filters
{
    // A convolver whose tail steps run as a task of a worker pool, so that the large transforms of a long
    // impulse overlap the following blocks instead of landing in one. Without a task it is the plain convolver.
    //
    // The task is waited for only by the thread that runs Process: the started flag is that thread's own.
    class CBgFFTConvolver : public Algorithm::CPartitionedConvolver
    {
    public:
        CBgFFTConvolver();
        CBgFFTConvolver(const CBgFFTConvolver&) = delete;
        CBgFFTConvolver& operator=(const CBgFFTConvolver&) = delete;
        // Deletes the task first, which waits for a step in progress.
        ~CBgFFTConvolver() override;

        // A new waitable task on the shared real-time pool (or the given pool) runs the tail steps; a previous
        // task is deleted first.
        void CreateTask();
        void CreateTask(System::CWorkerThreadsPool& pool);
        bool HasTask() const { return m_task != nullptr; }

    protected:
        // With a task: schedules it. Without: runs the step at once.
        void StartTailStep() override;
        // With a task and a step started: runs it here when no pool thread has taken it yet, then waits for it.
        void WaitForTailStep() override;

    private:
        void DeleteTask();

        System::IWaitablePoolWorkerTask* m_task;
        Core::TCommand<CBgFFTConvolver> m_command;
        bool m_started;
    };
} // namespace Pellam::Audio::DSP::Filters
