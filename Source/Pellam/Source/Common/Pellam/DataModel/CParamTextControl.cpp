#include "Pellam/DataModel/CParamTextControl.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"

#include <cmath>

namespace Pellam::DataModel::Controls
{
    CParamTextControl::CParamTextControl(ICaptureParam* target) : CBaseParamTextViewer(target), m_target(target) {}

    void CParamTextControl::Disconnect()
    {
        m_target = nullptr;
        CBaseParamTextViewer::Disconnect();
    }

    void CParamTextControl::Connect(ICaptureParam* target)
    {
        m_target = target;
        SetParam(target);
    }

    void CParamTextControl::Capture()
    {
        ++m_gestures;
        if (m_target != nullptr)
            m_target->Capture();
    }

    void CParamTextControl::Release()
    {
        if (m_target != nullptr)
            m_target->Release();
        if (m_gestures > 0 && --m_gestures == 0)
            Update();
    }

    void CParamTextControl::Update()
    {
        if (!m_writing)
            CBaseParamTextViewer::Update();
    }

    void CParamTextControl::SetValue(const char* text)
    {
        // Read before the text is stored: it may point into the text it replaces.
        double value = 0.0;
        const bool read = m_textConverter.FromText(text != nullptr ? text : "", value) && !std::isnan(value);
        m_text.Set(text, true);
        if (read && m_target != nullptr)
        {
            const Objects::IConstParamInfo& info = m_target->GetInfo();
            if (value < info.GetMin())
                value = info.GetMin();
            if (value > info.GetMax())
                value = info.GetMax();
            m_writing = true;
            m_target->SetValue(value);
            m_writing = false;
        }
        m_valueChangedEvent.Notify();
        if (m_gestures == 0)
            Update();
    }
} // namespace Pellam::DataModel::Controls
