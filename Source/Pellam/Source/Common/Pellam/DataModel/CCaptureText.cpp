#include "Pellam/DataModel/CCaptureText.h"

namespace Pellam::DataModel
{
    CCaptureText::CCaptureText(const char* text) : m_text(text) {}

    CCaptureText::CCaptureText(const CCaptureText& other) : m_text(other.m_text) {}

    CCaptureText& CCaptureText::operator=(const char* text)
    {
        m_text.Set(text, true);
        return *this;
    }

    CCaptureText::~CCaptureText() = default;

    void CCaptureText::SetValue(const char* text)
    {
        m_text.Set(text, true);
        m_valueChangedEvent.Notify();
    }

    void CCaptureText::Capture()
    {
        if (m_captured)
            return;
        m_captured = true;
        m_captureEvent.Notify();
    }

    void CCaptureText::Release()
    {
        if (!m_captured)
            return;
        m_captured = false;
        m_releaseEvent.Notify();
    }
} // namespace Pellam::DataModel
