#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

namespace Pellam::DataModel::Controls
{
    // A read-only stand-in for a model string that it does not own: the same read interface, following whatever
    // string it is pointed at. A change of the string's text is announced by the viewer's own value-changed event;
    // pointing the viewer at another string announces a change only when the text differs. Without a string the
    // text is null and the description an empty one. The capture state and its events are the viewer's own: only
    // a writing viewer changes them. Interface thread.
    class CBaseStringViewer : public virtual IConstCaptureString
    {
    public:
        // The string is borrowed and may be null.
        explicit CBaseStringViewer(IConstCaptureString* source = nullptr);
        CBaseStringViewer(const CBaseStringViewer&) = delete;
        CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
        // Leaves the string.
        ~CBaseStringViewer() override;
        // The string's text; null without a string.
        const char* GetValue() const override;
        const Objects::IConstStringInfo& GetInfo() const override;
        const Objects::IConstStringInfo& GetInfo() override;
        Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override { return m_Captured; }

        // Null views nothing.
        void SetSource(IConstCaptureString* source);
        IConstCaptureString* GetSource() const { return m_Source; }

    protected:
        bool m_Captured = false;
        Core::CEventProvider m_CaptureEvent;
        Core::CEventProvider m_ReleaseEvent;
        Core::CEventProvider m_ValueChangedEvent;

    private:
        void Relay() { m_ValueChangedEvent.Notify(); }

        IConstCaptureString* m_Source = nullptr;
        Core::TCommand<CBaseStringViewer> m_RelayCommand{this, &CBaseStringViewer::Relay};
        Objects::CStringInfo m_OwnInfo;
    };
} // namespace Pellam::DataModel::Controls
