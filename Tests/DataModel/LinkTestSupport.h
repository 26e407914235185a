#pragma once

// Helpers of the link, connection and animation tests: the interface thread's timers on the virtual clock (glides
// follow the same clock), parameters over a range, a listener that counts, and a check that an event has no
// listener left.

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/GlideClock.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Pellam/System/ITimerProvider.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

namespace LinkTest
{
    // The interface thread's timers: the toolkit's run-loop timers over the run-loop stand-in on the virtual
    // clock, run by the test's own thread. Nothing sleeps: Advance moves the clock a millisecond at a time and
    // runs what became due, so every tick of every period fires. While it lives, glides are timed by the same
    // clock.
    class CVirtualTimers : public Pellam::System::ITimerProvider
    {
    public:
        CVirtualTimers() : m_previousClock(Pellam::DataModel::SetGlideClock(&Now)) {}
        ~CVirtualTimers() override { Pellam::DataModel::SetGlideClock(m_previousClock); }

        CVirtualTimers(const CVirtualTimers&) = delete;
        CVirtualTimers& operator=(const CVirtualTimers&) = delete;

        void StartTimer(int periodMs, Pellam::Core::ICommand* command) override
        {
            if (command != nullptr)
                m_running.insert(command);
            m_timers.StartTimer(periodMs, command);
        }
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override
        {
            m_running.erase(command);
            m_timers.StopTimer(command, deleteCommand);
        }

        // The commands that have a timer.
        int GetTimerCount() const { return static_cast<int>(m_running.size()); }

        void Advance(int ms)
        {
            for (int elapsed = 0; elapsed < ms; ++elapsed)
            {
                m_clock.Advance(1);
                m_loop.RunUntilIdle();
            }
        }

    private:
        static std::uint64_t Now() { return static_cast<std::uint64_t>(Pellam::Platform::RunLoop::GetCurrentTimeNs()); }

        Pellam::Platform::RunLoop::CVirtualClock m_clock;
        Pellam::Platform::RunLoop::CRunLoop m_loop;
        Pellam::GUI::COSXTimerProvider m_timers{&m_loop};
        Pellam::DataModel::GlideClockFunction m_previousClock;
        std::set<const Pellam::Core::ICommand*> m_running;
    };

    // A real parameter over min..max holding value.
    class CTestParam : public Pellam::DataModel::Objects::CCaptureParam
    {
    public:
        CTestParam(double min, double max, double value = 0.0)
        {
            GetWritableInfo().SetMax(max);
            GetWritableInfo().SetMin(min);
            SetValue(value);
        }
    };

    class CCounter : public Pellam::Core::ICommand
    {
    public:
        CCounter() = default;
        explicit CCounter(std::function<void()> onExecute) : m_onExecute(std::move(onExecute)) {}
        void Execute() override
        {
            ++m_count;
            if (m_onExecute)
                m_onExecute();
        }

        int m_count = 0;

    private:
        std::function<void()> m_onExecute;
    };

    // Counts the notifications of one event and leaves it before the event goes.
    class CScopedCounter : public CCounter
    {
    public:
        explicit CScopedCounter(Pellam::Core::IEventProvider& event, std::function<void()> onExecute = {})
            : CCounter(std::move(onExecute)), m_event(event)
        {
            m_event.AddListener(*this);
        }
        ~CScopedCounter() override { m_event.RemoveListener(*this); }

        CScopedCounter(const CScopedCounter&) = delete;
        CScopedCounter& operator=(const CScopedCounter&) = delete;

    private:
        Pellam::Core::IEventProvider& m_event;
    };

    inline bool HasListeners(Pellam::Core::IEventProvider& event)
    {
        auto* provider = dynamic_cast<Pellam::Core::CEventProvider*>(&event);
        EXPECT_NE(provider, nullptr);
        return provider != nullptr && provider->HasListeners();
    }

    // The value, capture and release events of a capture object all without listeners.
    template <class Capture> bool IsUnobserved(Capture& capture)
    {
        return !HasListeners(capture.GetValueChangedEvent()) && !HasListeners(capture.GetCaptureEvent()) &&
               !HasListeners(capture.GetReleaseEvent());
    }
} // namespace LinkTest
