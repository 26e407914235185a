#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"

#include "Pellam/Core/CAutoLock.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"

namespace Pellam::GUI
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::ICommand;
    namespace RunLoop = Pellam::Platform::RunLoop;

    namespace
    {
        constexpr RunLoop::EMode kTimerModes[] = {RunLoop::kDefaultMode, RunLoop::kModalPanelMode,
                                                  RunLoop::kEventTrackingMode};

        void AddToRunLoop(RunLoop::CRunLoop* runLoop, const std::shared_ptr<RunLoop::CRunLoopTimer>& timer)
        {
            if (runLoop != nullptr)
                for (RunLoop::EMode mode : kTimerModes)
                    runLoop->AddTimer(timer, mode);
        }

        void RemoveFromRunLoop(RunLoop::CRunLoop* runLoop, const std::shared_ptr<RunLoop::CRunLoopTimer>& timer)
        {
            if (runLoop != nullptr)
                for (RunLoop::EMode mode : kTimerModes)
                    runLoop->RemoveTimer(timer, mode);
        }

        void Tick(RunLoop::CRunLoopTimer& timer, void* info)
        {
            static_cast<void>(timer);
            static_cast<ICommand*>(info)->Execute();
        }
    } // namespace

    COSXTimerProvider::COSXTimerProvider(RunLoop::CRunLoop* runLoop) : m_RunLoop(runLoop)
    {
        m_Timers.max_load_factor(1.0f);
    }

    COSXTimerProvider::~COSXTimerProvider()
    {
        CTimers timers;
        {
            CAutoLock lock(m_Lock);
            for (const auto& [command, timer] : m_Timers)
                RemoveFromRunLoop(m_RunLoop, timer);
            timers.swap(m_Timers);
        }
        // The owner may free the commands once we are gone.
        for (const auto& [command, timer] : timers)
            timer->WaitForCallout();
    }

    void COSXTimerProvider::StartTimer(int periodMs, ICommand* command)
    {
        if (command == nullptr)
            return;
        const std::int64_t intervalNs = periodMs > 0 ? static_cast<std::int64_t>(periodMs) * 1000000 : 0;
        auto timer = std::make_shared<RunLoop::CRunLoopTimer>(RunLoop::GetCurrentTimeNs() + intervalNs, intervalNs,
                                                              &Tick, command);
        std::shared_ptr<RunLoop::CRunLoopTimer> replaced;
        {
            CAutoLock lock(m_Lock);
            std::shared_ptr<RunLoop::CRunLoopTimer>& entry = m_Timers[command];
            if (entry != nullptr)
                RemoveFromRunLoop(m_RunLoop, entry);
            replaced = std::move(entry);
            entry = timer;
            AddToRunLoop(m_RunLoop, timer);
        }
    }

    void COSXTimerProvider::StopTimer(ICommand* command, bool deleteCommand)
    {
        std::shared_ptr<RunLoop::CRunLoopTimer> timer;
        {
            CAutoLock lock(m_Lock);
            if (const auto found = m_Timers.find(command); found != m_Timers.end())
            {
                timer = std::move(found->second);
                m_Timers.erase(found);
                RemoveFromRunLoop(m_RunLoop, timer);
            }
        }
        // Waited for without our lock: the running tick may start or stop timers of this provider.
        if (timer != nullptr)
            timer->WaitForCallout();
        if (deleteCommand && command != nullptr)
            delete command;
    }

    void COSXTimerProvider::SetRunLoop(RunLoop::CRunLoop* runLoop)
    {
        CAutoLock lock(m_Lock);
        if (runLoop == m_RunLoop)
            return;
        for (const auto& [command, timer] : m_Timers)
            RemoveFromRunLoop(m_RunLoop, timer);
        m_RunLoop = runLoop;
        for (const auto& [command, timer] : m_Timers)
            AddToRunLoop(m_RunLoop, timer);
    }
} // namespace Pellam::GUI
