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
        if (m_target != nullptr)
            m_target->Capture();
    }

    void CParamTextControl::Release()
    {
        if (m_target != nullptr)
            m_target->Release();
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
            m_target->SetValue(value);
        }
        m_valueChangedEvent.Notify();
        Update();
    }
} // namespace Pellam::DataModel::Controls
