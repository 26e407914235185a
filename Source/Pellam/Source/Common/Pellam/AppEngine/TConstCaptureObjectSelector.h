#pragma once

#include "Pellam/Core/CEventProviderWrapper.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"

#include <vector>

namespace Pellam::DataModel
{
    // A read-only value showing one of several sources, chosen by index (-1: none). Its events are those of the
    // selected source, forwarded; switching sources tells listeners as a gesture would: from a free source to a
    // captured one, capture then value-changed; from a captured one to a free one, value-changed then release.
    // Sources are borrowed and must stay until Clear. Interface thread only.
    template <class Source, class CInfo>
    class TConstCaptureObjectSelector : public virtual Source, public virtual Core::IDisconnect
    {
    public:
        using Value = decltype(std::declval<const Source&>().GetValue());
        using IInfo = std::remove_cvref_t<decltype(std::declval<const Source&>().GetInfo())>;

        TConstCaptureObjectSelector() : m_listener(this, &TConstCaptureObjectSelector::RefreshInfo) {}
        TConstCaptureObjectSelector(const TConstCaptureObjectSelector&) = delete;
        TConstCaptureObjectSelector& operator=(const TConstCaptureObjectSelector&) = delete;
        ~TConstCaptureObjectSelector() override { Clear(); }

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Value GetValue() const override
        {
            const Source* source = GetSelected();
            return source != nullptr ? source->GetValue() : m_info.GetDefaultValue();
        }
        const IInfo& GetInfo() const override { return m_info; }
        const IInfo& GetInfo() override { return m_info; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override
        {
            const Source* source = GetSelected();
            return source != nullptr && source->IsCaptured();
        }

        // The selection does not change.
        void AddSource(Source* source)
        {
            if (source != nullptr)
                m_sources.push_back(source);
        }

        // The index is held to -1 .. the last source.
        void Select(int index)
        {
            const int count = static_cast<int>(m_sources.size());
            int i = index > count - 1 ? count - 1 : index;
            if (i < -1)
                i = -1;
            if (i == m_selected)
                return;
            if (Source* previous = GetSelected())
                previous->GetInfo().GetEventProvider().RemoveListener(m_listener);
            const bool wasCaptured = IsCaptured();
            m_selected = i;
            if (Source* source = GetSelected())
            {
                m_valueChangedEvent.SetSource(&source->GetValueChangedEvent());
                m_captureEvent.SetSource(&source->GetCaptureEvent());
                m_releaseEvent.SetSource(&source->GetReleaseEvent());
                source->GetInfo().GetEventProvider().AddListener(m_listener);
            }
            else
                DetachForwarders();
            RefreshInfo();
            if (!wasCaptured)
            {
                if (IsCaptured())
                    m_captureEvent.Notify();
                m_valueChangedEvent.Notify();
            }
            else
            {
                m_valueChangedEvent.Notify();
                if (!IsCaptured())
                    m_releaseEvent.Notify();
            }
        }

        int GetSelectedIndex() const { return m_selected; }
        int GetSourceCount() const { return static_cast<int>(m_sources.size()); }

        void Clear()
        {
            if (Source* source = GetSelected())
                source->GetInfo().GetEventProvider().RemoveListener(m_listener);
            DetachForwarders();
            m_sources.clear();
            m_selected = -1;
        }

        void Disconnect() override { Clear(); }

        void RefreshInfo()
        {
            if (const Source* source = GetSelected())
                m_info = source->GetInfo();
            else
                m_info = CInfo();
        }

    private:
        Source* GetSelected() const
        {
            return m_selected >= 0 && m_selected < static_cast<int>(m_sources.size()) ? m_sources[m_selected] : nullptr;
        }

        void DetachForwarders()
        {
            m_valueChangedEvent.SetSource(nullptr);
            m_captureEvent.SetSource(nullptr);
            m_releaseEvent.SetSource(nullptr);
        }

        Core::CEventProviderWrapper m_valueChangedEvent;
        Core::CEventProviderWrapper m_captureEvent;
        Core::CEventProviderWrapper m_releaseEvent;
        CInfo m_info;
        Core::TCommand<TConstCaptureObjectSelector> m_listener;
        std::vector<Source*> m_sources;
        int m_selected = -1;
    };

    using CConstPropertySelector =
        TConstCaptureObjectSelector<IConstCaptureCustomProperty, Objects::CCustomPropertyInfo>;
} // namespace Pellam::DataModel
