#include "Pellam/DataModel/CCaptureParamToStringLink.h"

#include "Pellam/DataModel/CParamInfo.h"

#include <memory>

namespace Pellam::DataModel::Objects
{
    CCaptureParamToStringLink::CCaptureParamToStringLink(IConstCaptureParam* source, ICaptureString* destination)
        : TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>(source, destination),
          m_textConverter("%.1f", false, "{text_value} {unit}"),
          m_converterListener(this, &CCaptureParamToStringLink::OnConverterChanged),
          m_sourceInfoListener(this, &CCaptureParamToStringLink::RefreshConverterInfo)
    {
        // The base constructor connected the source before the converter existed. The converter learns the
        // description before it is listened to: like every link, a new one leaves its destination alone until
        // it is enabled.
        if (m_source != nullptr)
            OnSourceConnected();
        m_textConverter.GetChangedEvent().AddListener(m_converterListener);
    }

    CCaptureParamToStringLink::~CCaptureParamToStringLink()
    {
        m_textConverter.GetChangedEvent().RemoveListener(m_converterListener);
        if (m_source != nullptr)
            m_source->GetInfo().GetEventProvider().RemoveListener(m_sourceInfoListener);
    }

    void CCaptureParamToStringLink::Update()
    {
        if (m_source == nullptr || m_destination == nullptr)
            return;
        char* text = nullptr;
        m_textConverter.ToText(m_source->GetValue(), text);
        const std::unique_ptr<char[]> owned(text);
        m_destination->SetValue(owned.get() != nullptr ? owned.get() : "");
    }

    void CCaptureParamToStringLink::OnSourceDisconnecting()
    {
        if (m_source != nullptr)
            m_source->GetInfo().GetEventProvider().RemoveListener(m_sourceInfoListener);
        RefreshConverterInfo();
    }

    void CCaptureParamToStringLink::OnSourceConnected()
    {
        if (m_source != nullptr)
            m_source->GetInfo().GetEventProvider().AddListener(m_sourceInfoListener);
        RefreshConverterInfo();
    }

    void CCaptureParamToStringLink::OnConverterChanged()
    {
        if (!m_triggerOnModify)
            Update();
    }

    void CCaptureParamToStringLink::RefreshConverterInfo()
    {
        if (m_source != nullptr)
            m_textConverter.SetParamInfo(m_source->GetInfo());
        else
            m_textConverter.SetParamInfo(CParamInfo());
    }
} // namespace Pellam::DataModel::Objects
