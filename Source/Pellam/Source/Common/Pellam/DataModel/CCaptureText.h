#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/TICaptureValue.h"

namespace Pellam::DataModel
{
    // An observable text of the interface thread that is no model string (a tooltip's text, a label): no
    // description, no equality test.
    class CCaptureText : public virtual TICaptureValue<const char*>
    {
    public:
        // Null gives the empty text.
        explicit CCaptureText(const char* text = nullptr);
        // The text only: the copy has its own events, without listeners, and is not captured.
        CCaptureText(const CCaptureText& other);
        // Replaces the text silently, for an owner that fills it before anyone listens.
        CCaptureText& operator=(const char* text);
        CCaptureText& operator=(const CCaptureText&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        ~CCaptureText() override;
        // Never null.
        const char* GetValue() const override { return m_text.GetCString(); }
        // Notifies on every call, the same text included: writers use it to ask for a redraw.
        void SetValue(const char* text) override;
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_captured; }
        void Capture() override;
        void Release() override;

    private:
        Core::CCharString m_text;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        bool m_captured = false;
    };
} // namespace Pellam::DataModel
