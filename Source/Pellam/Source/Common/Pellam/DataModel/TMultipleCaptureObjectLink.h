#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TArgCommandWrapper.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Pellam::DataModel
{
    // Keeps any number of destination model values in step with a value combined from any number of sources: the
    // wiring of every many-to-many link (one set of listeners per source, enable and pause state, forwarding of the
    // sources' edit gestures); derived links supply the combining rule in Update. Sources and destinations are
    // never owned; the owner destroys or disconnects the link before any of them goes away.
    //
    // Source is a TIConstCaptureObject instance, Destination the matching TICaptureObject instance.
    template <class Source, class Destination>
    class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
    {
    public:
        TMultipleCaptureObjectLink() = default;
        TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
        TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

        // Disabling releases the gestures the link opened on its destinations, so none outlives the link.
        ~TMultipleCaptureObjectLink() override
        {
            TMultipleCaptureObjectLink::SetEnabled(false);
            DisconnectSources();
        }

        bool IsEnabled() const override { return m_enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChangedEvent; }

        void SetEnabled(bool enable) override
        {
            const bool wasEnabled = m_enabled;
            if (!wasEnabled && enable)
            {
                m_enabled = true;
                if (!m_paused && m_forwardCapture && !m_forwardingCapture && IsAnySourceCaptured())
                {
                    m_forwardingCapture = true;
                    CaptureDestinations(nullptr);
                    m_forwardingCapture = false;
                }
                if (!m_triggerOnModify && !m_paused && !m_updating)
                    GuardedUpdate(nullptr);
            }
            else if (!enable)
            {
                m_enabled = false;
                ReleaseHeldDestinations();
            }
            m_enabled = enable;
            if (m_enabled != wasEnabled)
                m_enabledChangedEvent.Notify();
        }

        // While paused, the sources' gestures and value changes are ignored; resuming an enabled link runs a
        // disable and an enable, so its listeners hear both and the destinations come back in step.
        void Pause(bool paused) override
        {
            if (paused == m_paused)
                return;
            m_paused = paused;
            if (!m_paused && m_enabled)
            {
                SetEnabled(false);
                SetEnabled(true);
            }
        }

        // Keeps the enabled and paused states and the settings. Gestures the link opened on the destinations end
        // with them.
        void Disconnect() override
        {
            ReleaseHeldDestinations();
            m_destinations.clear();
            DisconnectSources();
        }

        // The combining rule, told which source changed (null when none did: enabling, a new destination, a
        // setting). Setters of derived links call it directly, so it must cope with a disabled link and with no
        // source or destination.
        virtual void Update(Source* changed) = 0;

        virtual void OnSourceAdded() {}
        virtual void OnSourcesDisconnected() {}

        // Null is ignored. The same source may be added twice; it is then listened to twice.
        void AddSource(Source* source)
        {
            if (source == nullptr)
                return;
            CItem& item = m_sources.emplace_back(*this, source);
            source->GetCaptureEvent().AddListener(item.m_captureListener);
            source->GetReleaseEvent().AddListener(item.m_releaseListener);
            source->GetValueChangedEvent().AddListener(item.m_valueListener);
            OnSourceAdded();
            if (m_enabled && !m_triggerOnModify && !m_paused && !m_updating)
                GuardedUpdate(source);
        }

        // Null is ignored. A new destination is not captured, even while a source is.
        void AddDestination(Destination* destination)
        {
            if (destination == nullptr)
                return;
            m_destinations.push_back(CDestination{destination, false});
            if (m_enabled && !m_triggerOnModify && !m_paused && !m_updating)
                GuardedUpdate(nullptr);
        }

        void DisconnectSources()
        {
            for (CItem& item : m_sources)
            {
                item.m_source->GetCaptureEvent().RemoveListener(item.m_captureListener);
                item.m_source->GetReleaseEvent().RemoveListener(item.m_releaseListener);
                item.m_source->GetValueChangedEvent().RemoveListener(item.m_valueListener);
            }
            m_sources.clear();
            OnSourcesDisconnected();
        }

        // A source value change always updates, trigger-on-modify or not.
        void OnSourceValueChanged(Source* source)
        {
            if (m_paused || !m_enabled || m_updating)
                return;
            GuardedUpdate(source);
        }

        void OnSourceCaptured(Source* source)
        {
            if (m_paused || !m_enabled)
                return;
            if (m_forwardCapture && !m_forwardingCapture)
            {
                m_forwardingCapture = true;
                CaptureDestinations(source);
                m_forwardingCapture = false;
            }
        }

        // Gestures are not counted: the first source released ends the gesture on every destination.
        void OnSourceReleased(Source* source)
        {
            if (m_paused || !m_enabled)
                return;
            if (m_forwardCapture && !m_forwardingRelease)
            {
                m_forwardingRelease = true;
                for (std::size_t i = 0; i < m_destinations.size(); ++i)
                {
                    CDestination& entry = m_destinations[i];
                    Destination* destination = entry.m_destination;
                    entry.m_heldByLink = false;
                    if (!IsSame(destination, source) && destination->IsCaptured())
                        destination->Release();
                }
                m_forwardingRelease = false;
            }
        }

        bool IsPaused() const { return m_paused; }
        int GetSourceCount() const { return static_cast<int>(m_sources.size()); }
        int GetDestinationCount() const { return static_cast<int>(m_destinations.size()); }

        // Both switches are meant to be set by the owner right after construction.
        // Write only in answer to a change of a source value: not on enabling, resuming, connecting or settings.
        void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
        bool IsTriggerOnModify() const { return m_triggerOnModify; }
        // Pass the sources' capture and release on to the destinations.
        void SetForwardCapture(bool forwardCapture) { m_forwardCapture = forwardCapture; }
        bool IsForwardCapture() const { return m_forwardCapture; }

    protected:
        using CCommand = Core::TArgCommand<TMultipleCaptureObjectLink, Source*>;
        using CListener = Core::TArgCommandWrapper<CCommand>;

        // One source and the three listeners that tell the link which source spoke.
        struct CItem
        {
            CItem(TMultipleCaptureObjectLink& link, Source* source)
                : m_source(source),
                  m_captureListener(CCommand(&link, &TMultipleCaptureObjectLink::OnSourceCaptured), source),
                  m_releaseListener(CCommand(&link, &TMultipleCaptureObjectLink::OnSourceReleased), source),
                  m_valueListener(CCommand(&link, &TMultipleCaptureObjectLink::OnSourceValueChanged), source)
            {}

            Source* m_source;
            CListener m_captureListener;
            CListener m_releaseListener;
            CListener m_valueListener;
        };

        struct CDestination
        {
            Destination* m_destination;
            // The link opened the gesture now on this destination, and must end it when it lets go.
            bool m_heldByLink;
        };

        // One object seen through its read and its writable side.
        static bool IsSame(const Destination* destination, const Source* source)
        {
            return source != nullptr && static_cast<const Source*>(destination) == source;
        }

        // Listeners of a destination may add destinations or disconnect the link: the lists are walked by index
        // and their size read again at every step.
        template <class Write> void ForEachDestination(Source* skipped, Write&& write)
        {
            for (std::size_t i = 0; i < m_destinations.size(); ++i)
            {
                Destination* destination = m_destinations[i].m_destination;
                if (!IsSame(destination, skipped))
                    write(*destination);
            }
        }

        std::list<CItem> m_sources;
        std::vector<CDestination> m_destinations;
        bool m_enabled = false;
        bool m_paused = false;
        bool m_triggerOnModify = false;
        bool m_updating = false;
        bool m_forwardingCapture = false;
        bool m_forwardingRelease = false;
        Core::CEventProvider m_enabledChangedEvent;
        bool m_forwardCapture = true;

    private:
        void GuardedUpdate(Source* changed)
        {
            // Cleared on every way out, a failed allocation included, or the link would never update again.
            struct CUpdating
            {
                explicit CUpdating(bool& updating) : m_flag(updating) { m_flag = true; }
                CUpdating(const CUpdating&) = delete;
                CUpdating& operator=(const CUpdating&) = delete;
                ~CUpdating() { m_flag = false; }
                bool& m_flag;
            } updating(m_updating);
            Update(changed);
        }

        bool IsAnySourceCaptured() const
        {
            for (const CItem& item : m_sources)
                if (item.m_source->IsCaptured())
                    return true;
            return false;
        }

        void CaptureDestinations(Source* skipped)
        {
            for (std::size_t i = 0; i < m_destinations.size(); ++i)
            {
                Destination* destination = m_destinations[i].m_destination;
                if (IsSame(destination, skipped) || destination->IsCaptured())
                    continue;
                destination->Capture();
                // Capture listeners may have changed the list.
                if (i < m_destinations.size() && m_destinations[i].m_destination == destination)
                    m_destinations[i].m_heldByLink = true;
            }
        }

        // Only gestures the link opened and that are still open: a user's own gesture on a destination is not
        // cut short.
        void ReleaseHeldDestinations()
        {
            for (std::size_t i = 0; i < m_destinations.size(); ++i)
            {
                CDestination& entry = m_destinations[i];
                if (!entry.m_heldByLink)
                    continue;
                entry.m_heldByLink = false;
                if (entry.m_destination->IsCaptured())
                    entry.m_destination->Release();
            }
        }
    };
} // namespace Pellam::DataModel
