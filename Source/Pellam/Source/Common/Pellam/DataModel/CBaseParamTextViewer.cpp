/*
 * Turns the value of a borrowed parameter into display text and keeps it current. Value,
 * description and converter events end in Update, which formats the value, compares the result
 * with the stored text and notifies only on a difference. The parameter's capture and release
 * events bypass this and go straight to the viewer's own events. SetParam and DetachParam must
 * stay mirror images, since the parameter can outlive the viewer.
 */
#include "Pellam/DataModel/CBaseParamTextViewer.h"

#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

namespace Pellam::DataModel::Controls
{
    CBaseParamTextViewer::CBaseParamTextViewer(IConstCaptureParam* param)
        : m_textConverter("%.1f", false, "{text_value} {unit}"), m_valueListener(this, &CBaseParamTextViewer::Update),
          m_converterListener(this, &CBaseParamTextViewer::Update),
          m_paramCaptureListener(&m_captureEvent, &Core::CEventProvider::Notify),
          m_paramReleaseListener(&m_releaseEvent, &Core::CEventProvider::Notify),
          m_infoListener(this, &CBaseParamTextViewer::OnParamInfoChanged)
    {
        if (param != nullptr)
        {
            // Every type code up to 3 but the real one counts in whole numbers.
            const int type = param->GetInfo().GetType();
            if (type <= eParamTypeTrigger && type != eParamTypeReal)
                m_textConverter.SetFormat("%.0f");
        }
        m_textConverter.GetChangedEvent().AddListener(m_converterListener);
        // During construction this virtual call reaches the SetParam of this class, not an
        // override in a derived one.
        SetParam(param);
    }

    CBaseParamTextViewer::~CBaseParamTextViewer()
    {
        DetachParam();
        // The listener is declared after the converter and is therefore destroyed first, so it has
        // to be off the event by then.
        m_textConverter.GetChangedEvent().RemoveListener(m_converterListener);
    }

    void CBaseParamTextViewer::DetachParam()
    {
        if (m_param == nullptr)
            return;
        m_param->GetValueChangedEvent().RemoveListener(m_valueListener);
        m_param->GetCaptureEvent().RemoveListener(m_paramCaptureListener);
        m_param->GetReleaseEvent().RemoveListener(m_paramReleaseListener);
        m_param->GetInfo().GetEventProvider().RemoveListener(m_infoListener);
    }

    void CBaseParamTextViewer::SetParam(IConstCaptureParam* param)
    {
        DetachParam();
        m_param = param;
        if (m_param == nullptr)
            return;
        m_param->GetValueChangedEvent().AddListener(m_valueListener);
        m_param->GetCaptureEvent().AddListener(m_paramCaptureListener);
        m_param->GetReleaseEvent().AddListener(m_paramReleaseListener);
        m_param->GetInfo().GetEventProvider().AddListener(m_infoListener);
        m_textConverter.SetParamInfo(m_param->GetInfo());
        // If SetParamInfo already led here through the converter's event, this call finds the same
        // text and stays silent.
        Update();
    }

    void CBaseParamTextViewer::Disconnect()
    {
        SetParam(nullptr);
    }

    bool CBaseParamTextViewer::IsCaptured() const
    {
        return m_param != nullptr && m_param->IsCaptured();
    }

    void CBaseParamTextViewer::OnParamInfoChanged()
    {
        if (m_param == nullptr)
            return;
        m_textConverter.SetParamInfo(m_param->GetInfo());
        Update();
    }

    void CBaseParamTextViewer::Update()
    {
        if (m_param == nullptr)
            return;
        char* text = nullptr;
        m_textConverter.ToText(m_param->GetValue(), text);
        Core::CCharString formatted(text, true);
        // Where the text shows one decimal, 0.51 and 0.54 both read 0.5, so moving between them
        // notifies nobody.
        if (formatted == m_text)
            return;
        // Stored before the notification, so a listener that calls GetValue reads the new text.
        m_text.Set(formatted, true);
        m_valueChangedEvent.Notify();
    }
} // namespace Pellam::DataModel::Controls
