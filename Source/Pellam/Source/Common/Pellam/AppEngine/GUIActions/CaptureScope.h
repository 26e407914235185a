#pragma once

#include "Pellam/Core/ICapture.h"

namespace Pellam::AppEngine::GUIActions
{
    // Holds a value captured for one gesture; null captures nothing.
    class CCaptureScope
    {
    public:
        explicit CCaptureScope(Core::ICapture* capture) : m_Capture(capture)
        {
            if (m_Capture != nullptr)
                m_Capture->Capture();
        }
        ~CCaptureScope()
        {
            if (m_Capture != nullptr)
                m_Capture->Release();
        }
        CCaptureScope(const CCaptureScope&) = delete;
        CCaptureScope& operator=(const CCaptureScope&) = delete;

    private:
        Core::ICapture* m_Capture;
    };

    // Sets a parameter inside its own capture, so that the change is one gesture.
    template <class Param, class Value> void SetCaptured(Param& param, Value value)
    {
        const CCaptureScope scope(&param);
        param.SetValue(value);
    }
} // namespace Pellam::AppEngine::GUIActions
