#pragma once

#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/GlideClock.h"
#include "Pellam/DataModel/TBaseCaptureObjectLink.h"
#include "Pellam/System/CPreciseCPUWatch.h"
#include "Pellam/System/ITimerProvider.h"

#include <algorithm>

namespace Pellam::DataModel
{
    // A link that glides: when the source changes, the destination moves from where it is to the source's value
    // along a straight line in time over the duration, one step per timer tick. A release of the source during
    // a glide reaches the destination when the glide ends. The timer runs from construction on, on the thread
    // of the timer provider, and does nothing while no glide runs. Derived classes say how a value is read and
    // stepped (Start, Step).
    template <class Source, class Destination>
    class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<Source, Destination>, public virtual Core::IRefreshTime
    {
        using Base = TBaseCaptureObjectLink<Source, Destination>;

    public:
        // timers may be null: without a timer nothing could step a glide, so the destination jumps.
        TCaptureObjectTimeLink(System::ITimerProvider* timers, Source* source, Destination* destination)
            : Base(source, destination), m_timerProvider(timers), m_timerCommand(this, &TCaptureObjectTimeLink::OnTimer)
        {
            SetRefreshTime(50);
        }

        ~TCaptureObjectTimeLink() override
        {
            if (m_timerProvider != nullptr)
                m_timerProvider->StopTimer(&m_timerCommand, false);
        }

        void Update() override
        {
            if (m_inStep)
                m_restartedInStep = true;
            m_watch.StopAt(GetGlideClockTicks());
            m_animating = Start();
            if (!m_animating)
                DeliverPendingRelease();
            if (m_duration <= 0.0 || m_timerProvider == nullptr)
                OnTimer();
        }

        // A source released and captured again during one glide keeps the destination captured throughout.
        void OnSourceCaptured() override
        {
            m_releasePending = false;
            if (this->m_captureForwarded)
                return;
            if (!this->m_enabled || this->m_paused || this->m_destination == nullptr)
                return;
            this->m_captureForwarded = true;
            if (this->m_forwardCapture)
                this->m_destination->Capture();
        }

        void OnSourceReleased() override
        {
            if (!this->m_captureForwarded)
                return;
            if (m_animating)
            {
                m_releasePending = true;
                return;
            }
            if (!this->m_enabled || this->m_paused || this->m_destination == nullptr)
                return;
            this->m_captureForwarded = false;
            if (this->m_forwardCapture)
                this->m_destination->Release();
        }

        void SetRefreshTime(int ms) override
        {
            if (ms == m_refreshTime)
                return;
            m_refreshTime = ms;
            if (m_timerProvider == nullptr)
                return;
            m_timerProvider->StopTimer(&m_timerCommand, false);
            // A period below 1 ms would not repeat.
            m_timerProvider->StartTimer(std::max(ms, 1), &m_timerCommand);
        }

        int GetRefreshTime() override { return m_refreshTime; }

        // Going from a positive duration to 0 or less ends a running glide at once (unless paused).
        virtual void SetDuration(int ms)
        {
            const double duration = ms;
            if (duration == m_duration)
                return;
            const double previous = m_duration;
            m_duration = duration;
            if (m_duration <= 0.0 && previous > 0.0 && !this->m_paused)
                OnTimer();
        }

        // Reads the glide's start from the destination and its target from the source; true when they differ.
        virtual bool Start() = 0;
        // Writes the destination at progress 0..1; true while it has not arrived.
        virtual bool Step(double progress) = 0;

        void OnTimer()
        {
            // A step's own write must not step again.
            if (!m_animating || m_inStep)
                return;
            double progress = 1.0;
            if (m_duration > 0.0 && m_timerProvider != nullptr)
            {
                const std::uint64_t now = GetGlideClockTicks();
                const std::uint64_t start = m_watch.GetStartTicks();
                const double elapsedMs = now > start ? m_watch.TicksToMs(now - start) : 0.0;
                progress = std::clamp(elapsedMs / m_duration, 0.0, 1.0);
            }
            if (progress >= 1.0)
                m_animating = false;

            bool goesOn;
            {
                CStepScope scope(*this);
                goesOn = Step(progress);
            }
            // At progress 1 the glide is over even when the destination fell short of the target (it clamps):
            // the release deferred during the glide is delivered now, not at some later update.
            if (goesOn && progress < 1.0)
                return;
            if (progress < 1.0 || !m_restartedInStep)
            {
                m_animating = false;
                DeliverPendingRelease();
            }
        }

        double GetDuration() const { return m_duration; }
        bool IsAnimating() const { return m_animating; }
        // True while a step writes the destination: observers of the destination can tell the glide's own
        // writes from anyone else's.
        bool IsInStep() const { return m_inStep; }

    protected:
        // The deferred release follows the capture-forwarding switch, as an immediate one does, and is dropped
        // when the link let go of the destination meanwhile (disabled, destination replaced).
        void DeliverPendingRelease()
        {
            if (!m_releasePending)
                return;
            m_releasePending = false;
            if (!this->m_captureForwarded)
                return;
            this->m_captureForwarded = false;
            if (this->m_forwardCapture && this->m_destination != nullptr)
                this->m_destination->Release();
        }

        System::CPreciseCPUWatch m_watch;
        bool m_animating = false;
        bool m_inStep = false;
        bool m_releasePending = false;
        System::ITimerProvider* m_timerProvider;
        double m_duration = 250.0;
        int m_refreshTime = 0;
        Core::TCommand<TCaptureObjectTimeLink> m_timerCommand;

    private:
        class CStepScope
        {
        public:
            explicit CStepScope(TCaptureObjectTimeLink& link) : m_link(link)
            {
                m_link.m_inStep = true;
                m_link.m_restartedInStep = false;
            }
            CStepScope(const CStepScope&) = delete;
            CStepScope& operator=(const CStepScope&) = delete;
            ~CStepScope() { m_link.m_inStep = false; }

        private:
            TCaptureObjectTimeLink& m_link;
        };

        // An update ran inside the last step and started a new glide.
        bool m_restartedInStep = false;
    };
} // namespace Pellam::DataModel
