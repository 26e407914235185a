#pragma once

// The interface thread of the timer-proxy tests: the run-loop stand-in on the virtual clock, either run by the
// test's own thread or on a thread of its own, with the toolkit's run-loop timers on it. Nothing sleeps: the
// tests move the clock and run what became due.

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TimerProxyTest
{
    constexpr int kPeriodMs = 50;

    // Runs a body each time it is notified; adds itself to an event and leaves it when it goes.
    class CScopedListener : public Pellam::Core::ICommand
    {
    public:
        CScopedListener(Pellam::Core::IEventProvider& event, std::function<void()> body)
            : m_event(event), m_body(std::move(body))
        {
            m_event.AddListener(*this);
        }
        ~CScopedListener() override { m_event.RemoveListener(*this); }

        CScopedListener(const CScopedListener&) = delete;
        CScopedListener& operator=(const CScopedListener&) = delete;

        void Execute() override { m_body(); }

    private:
        Pellam::Core::IEventProvider& m_event;
        std::function<void()> m_body;
    };

    // Logs the three events of a capture object as "capture", "release" and "value" followed by what the value
    // reads as at the moment of the notification (Describe turns it into text).
    template <class Capture> class TEventLog
    {
    public:
        TEventLog(Capture& capture, std::function<std::string()> describe)
            : m_capture(m_log, capture.GetCaptureEvent(), "capture"),
              m_release(m_log, capture.GetReleaseEvent(), "release"),
              m_value(capture.GetValueChangedEvent(), [this, describe] { m_log.push_back("value " + describe()); })
        {}

        // What was logged since the last call.
        std::vector<std::string> Take() { return std::exchange(m_log, {}); }

    private:
        struct CLabel : CScopedListener
        {
            CLabel(std::vector<std::string>& log, Pellam::Core::IEventProvider& event, const char* label)
                : CScopedListener(event, [&log, label] { log.emplace_back(label); })
            {}
        };

        std::vector<std::string> m_log;
        CLabel m_capture;
        CLabel m_release;
        CScopedListener m_value;
    };

    using Log = std::vector<std::string>;

    // The test's own thread is the interface thread.
    class CInterfaceLoop : public ::testing::Test
    {
    protected:
        // Moves the clock on and runs the timers that became due.
        void Tick(int ms = kPeriodMs)
        {
            m_clock.Advance(ms);
            m_loop.RunUntilIdle();
        }

        Pellam::Platform::RunLoop::CVirtualClock m_clock;
        Pellam::Platform::RunLoop::CRunLoop m_loop;
        Pellam::GUI::COSXTimerProvider m_timers{&m_loop};
    };

    // The interface thread is a run-loop thread of its own; the test's thread plays the audio thread.
    class CInterfaceThread
    {
    public:
        CInterfaceThread() : m_timers(&m_thread.GetRunLoop()) {}

        Pellam::GUI::COSXTimerProvider& GetTimers() { return m_timers; }
        bool IsInterfaceThread() const { return m_thread.GetRunLoop().IsCurrentThread(); }

        // Runs body on the interface thread and returns when it has run.
        void Run(const std::function<void()>& body)
        {
            std::promise<void> done;
            std::unique_ptr<Pellam::Platform::RunLoop::ICall> call = std::make_unique<CCall>([&] {
                body();
                done.set_value();
            });
            ASSERT_TRUE(m_thread.GetRunLoop().Perform(call, Pellam::Platform::RunLoop::kCommonModes));
            done.get_future().wait();
        }

        // Moves the clock on and returns once every timer that became due has run: a drain started on the loop
        // thread after the move fires them all, whatever the loop was doing when the clock moved.
        void Tick(int ms = kPeriodMs)
        {
            m_clock.Advance(ms);
            Run([this] { m_thread.GetRunLoop().RunUntilIdle(); });
        }

    private:
        class CCall : public Pellam::Platform::RunLoop::ICall
        {
        public:
            explicit CCall(std::function<void()> body) : m_body(std::move(body)) {}
            void Perform() override { m_body(); }

        private:
            std::function<void()> m_body;
        };

        // The clock outlives the loop; the timers go before the loop's thread.
        Pellam::Platform::RunLoop::CVirtualClock m_clock;
        mutable Pellam::Platform::RunLoop::CRunLoopThread m_thread;
        Pellam::GUI::COSXTimerProvider m_timers;
    };
} // namespace TimerProxyTest
