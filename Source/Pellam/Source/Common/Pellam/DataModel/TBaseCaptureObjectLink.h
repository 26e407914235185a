#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"

namespace Pellam::DataModel
{
    // Makes a destination model value follow a source: the wiring of every one-to-one link (source listeners,
    // enable and pause state, forwarding of the source's edit gesture); derived links supply the value rule in
    // Update. A link never owns its ends, and starts disabled: the owner configures it, then enables it, which
    // performs the first update.
    //
    // Source is a TIConstCaptureObject instance, Destination the matching TICaptureObject instance.
    template <class Source, class Destination>
    class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
    {
    public:
        TBaseCaptureObjectLink(Source* source, Destination* destination)
            : m_sourceValueChangedListener(this, &TBaseCaptureObjectLink::OnSourceValueChanged),
              m_sourceCapturedListener(this, &TBaseCaptureObjectLink::OnSourceCaptured),
              m_sourceReleasedListener(this, &TBaseCaptureObjectLink::OnSourceReleased)
        {
            // Hooks run here as the base's own (derived members do not exist yet); derived links repeat the
            // steps they need in their own constructors.
            ConnectSource(source);
            OnDestinationDisconnecting();
            m_destination = destination;
            OnDestinationConnected();
            if (!m_triggerOnModify && m_destination != nullptr)
                OnSourceValueChanged();
        }

        TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
        TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

        // Quiet: the enabled-changed event is not told about a link that is going away. A capture the link still
        // holds on the destination is released, so that the destination's gesture ends with the link.
        ~TBaseCaptureObjectLink() override
        {
            m_enabled = false;
            ReleaseForwardedCapture();
            m_destination = nullptr;
            DetachSource();
            m_source = nullptr;
        }

        bool IsEnabled() const override { return m_enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChangedEvent; }

        void SetEnabled(bool enable) override
        {
            if (enable == m_enabled)
                return;
            ApplyEnabled(enable);
            m_enabled = enable;
            m_enabledChangedEvent.Notify();
        }

        // While paused, the source's capture, release and value changes are ignored; resuming an enabled link
        // brings the destination back in step at once, without telling the enabled-changed listeners.
        void Pause(bool paused) override
        {
            if (paused == m_paused)
                return;
            m_paused = paused;
            if (!m_paused && m_enabled)
            {
                ApplyEnabled(false);
                ApplyEnabled(true);
            }
        }

        void Disconnect() override
        {
            ReplaceDestination(nullptr);
            ConnectSource(nullptr);
        }

        // The value rule: write the destination from the source. Setters of derived links call it directly, so
        // it must cope with a disabled or paused link and with missing ends.
        virtual void Update() = 0;

        virtual void OnEnabled() {}
        virtual void OnDisabled() {}
        // Run before and after the source pointer is replaced, m_source still or already holding the new one.
        virtual void OnSourceDisconnecting() {}
        virtual void OnSourceConnected() {}
        virtual void OnDestinationDisconnecting() {}
        virtual void OnDestinationConnected() {}

        virtual void OnSourceCaptured()
        {
            if (m_paused || !m_enabled || m_destination == nullptr)
                return;
            m_captureForwarded = true;
            if (m_forwardCapture)
                m_destination->Capture();
        }

        virtual void OnSourceValueChanged()
        {
            if (!m_paused && m_enabled)
                Update();
        }

        virtual void OnSourceReleased()
        {
            if (m_paused || !m_enabled || m_destination == nullptr)
                return;
            m_captureForwarded = false;
            if (m_forwardCapture)
                m_destination->Release();
        }

        // Null disconnects the source. The enabled state is kept: an enabled link forwards the new source's
        // capture state and updates from it at once.
        void ConnectSource(Source* source)
        {
            const bool wasEnabled = m_enabled;
            SetEnabled(false);
            DetachSource();
            OnSourceDisconnecting();
            m_source = source;
            if (m_source != nullptr)
            {
                m_source->GetValueChangedEvent().AddListener(m_sourceValueChangedListener);
                m_source->GetCaptureEvent().AddListener(m_sourceCapturedListener);
                m_source->GetReleaseEvent().AddListener(m_sourceReleasedListener);
            }
            OnSourceConnected();
            SetEnabled(wasEnabled);
        }

        void ConnectDestination(Destination* destination)
        {
            ReplaceDestination(destination);
            if (!m_triggerOnModify && m_destination != nullptr)
                OnSourceValueChanged();
        }

        Source* GetSource() const { return m_source; }
        Destination* GetDestination() const { return m_destination; }
        bool IsPaused() const { return m_paused; }

        // Both switches are meant to be set by the owner right after construction.
        // Write only when the source value differs from the last one seen; no write on enabling or settings.
        void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
        bool IsTriggerOnModify() const { return m_triggerOnModify; }
        // Pass the source's capture and release on to the destination.
        void SetForwardCapture(bool forwardCapture) { m_forwardCapture = forwardCapture; }
        bool IsForwardCapture() const { return m_forwardCapture; }

    protected:
        // Without a source only the flag changes (the caller stores it).
        void ApplyEnabled(bool enable)
        {
            if (m_source == nullptr)
                return;
            if (enable)
            {
                m_enabled = true;
                if (m_source->IsCaptured())
                    OnSourceCaptured();
                OnEnabled();
                if (!m_triggerOnModify)
                    OnSourceValueChanged();
            }
            else
            {
                m_enabled = false;
                ReleaseForwardedCapture();
                OnDisabled();
            }
        }

        // Also when capture forwarding is off: the destination's gesture must not outlive the source's.
        void ReleaseForwardedCapture()
        {
            if (!m_captureForwarded)
                return;
            m_captureForwarded = false;
            if (m_destination != nullptr)
                m_destination->Release();
        }

        Source* m_source = nullptr;
        Destination* m_destination = nullptr;
        bool m_triggerOnModify = false;
        // The source's gesture reached the destination (or would have, with forwarding off).
        bool m_captureForwarded = false;
        Core::TCommand<TBaseCaptureObjectLink> m_sourceValueChangedListener;
        Core::TCommand<TBaseCaptureObjectLink> m_sourceCapturedListener;
        Core::TCommand<TBaseCaptureObjectLink> m_sourceReleasedListener;
        bool m_enabled = false;
        bool m_paused = false;
        bool m_forwardCapture = true;
        Core::CEventProvider m_enabledChangedEvent;

    private:
        void DetachSource()
        {
            if (m_source == nullptr)
                return;
            m_source->GetValueChangedEvent().RemoveListener(m_sourceValueChangedListener);
            m_source->GetCaptureEvent().RemoveListener(m_sourceCapturedListener);
            m_source->GetReleaseEvent().RemoveListener(m_sourceReleasedListener);
        }

        // A gesture forwarded to the old destination ends there and goes on at the new one.
        void ReplaceDestination(Destination* destination)
        {
            const bool forwarded = m_captureForwarded && destination != m_destination;
            if (forwarded)
                ReleaseForwardedCapture();
            OnDestinationDisconnecting();
            m_destination = destination;
            OnDestinationConnected();
            if (forwarded && m_destination != nullptr)
            {
                m_captureForwarded = true;
                if (m_forwardCapture)
                    m_destination->Capture();
            }
        }
    };
} // namespace Pellam::DataModel
