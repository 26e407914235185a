#include "Pellam/DataModel/CStringControl.h"

namespace Pellam::DataModel::Controls
{
    CStringControl::CStringControl(ICaptureString* target) : CBaseStringViewer(target), m_Target(target) {}

    CStringControl::~CStringControl()
    {
        // The string's edit must not stay open after its editor went.
        Release();
    }

    void CStringControl::SetValue(const char* text)
    {
        if (m_Target != nullptr)
            m_Target->SetValue(text);
    }

    void CStringControl::Capture()
    {
        if (m_Captured)
            return;
        m_Captured = true;
        m_CaptureEvent.Notify();
        if (m_Target != nullptr)
            m_Target->Capture();
    }

    void CStringControl::Release()
    {
        if (!m_Captured)
            return;
        m_Captured = false;
        if (m_Target != nullptr)
            m_Target->Release();
        m_ReleaseEvent.Notify();
    }

    void CStringControl::Connect(ICaptureString* target)
    {
        m_Target = target;
        SetSource(target);
    }

    void CStringControl::Disconnect()
    {
        m_Target = nullptr;
        SetSource(nullptr);
    }
} // namespace Pellam::DataModel::Controls
