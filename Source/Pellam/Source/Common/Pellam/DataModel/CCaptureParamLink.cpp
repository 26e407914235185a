#include "Pellam/DataModel/CCaptureParamLink.h"

#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/LinkMapping.h"
#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>

namespace Pellam::DataModel::Objects
{
    CCaptureParamLink::CCaptureParamLink(IConstCaptureParam* source, ICaptureParam* destination)
        : TCaptureObjectLink<IConstCaptureParam, ICaptureParam>(source, destination),
          m_curve(&Math::SharedIdentity(), 0), m_destinationInfoListener(this, &CCaptureParamLink::OnSourceValueChanged)
    {
        // The base constructor ran its destination hook before this listener existed.
        OnDestinationConnected();
    }

    CCaptureParamLink::~CCaptureParamLink()
    {
        OnDestinationDisconnecting();
    }

    double CCaptureParamLink::Map(double x) const
    {
        return LinkMapping::MapForward(x, m_source->GetInfo(), m_destination->GetInfo(), *m_curve.Get(), m_normalized,
                                       m_reverse);
    }

    void CCaptureParamLink::Update()
    {
        if (m_source == nullptr)
            return;
        const double a = m_source->GetValue();
        if ((!m_triggerOnModify || a != m_lastSourceValue) && m_destination != nullptr)
        {
            double v;
            if (m_diffMode)
            {
                const IConstParamInfo& info = m_destination->GetInfo();
                v = Map(a) - Map(m_lastSourceValue) + m_destination->GetValue();
                v = std::max(std::min(v, info.GetMax()), info.GetMin());
            }
            else
            {
                v = Map(a);
            }
            m_destination->SetValue(v);
        }
        m_lastSourceValue = a;
    }

    void CCaptureParamLink::OnEnabled()
    {
        if (m_source != nullptr)
            m_lastSourceValue = m_source->GetValue();
    }

    void CCaptureParamLink::OnDestinationDisconnecting()
    {
        if (m_destination != nullptr)
            m_destination->GetInfo().GetEventProvider().RemoveListener(m_destinationInfoListener);
    }

    void CCaptureParamLink::OnDestinationConnected()
    {
        if (m_destination != nullptr)
            m_destination->GetInfo().GetEventProvider().AddListener(m_destinationInfoListener);
    }

    void CCaptureParamLink::SetReverse(bool reverse)
    {
        if (reverse == m_reverse)
            return;
        m_reverse = reverse;
        UpdateUnlessTriggered();
        m_reverseChangedEvent.Notify();
    }

    void CCaptureParamLink::SetResponseCurve(int curve)
    {
        const Math::IFunction* direct = nullptr;
        const Math::IFunction* inverse = nullptr;
        GetResponseFunctions(curve, direct, inverse);
        m_curve.Set(direct, 0);
        UpdateUnlessTriggered();
    }

    void CCaptureParamLink::SetCurveFunction(const Math::IFunction* function, bool owned)
    {
        if (function == nullptr)
            m_curve.Set(&Math::SharedIdentity(), 0);
        else
            m_curve.Set(function, owned ? 1 : 0);
        UpdateUnlessTriggered();
    }

    void CCaptureParamLink::SetNormalized(bool normalized)
    {
        if (normalized == m_normalized)
            return;
        m_normalized = normalized;
        UpdateUnlessTriggered();
    }

    void CCaptureParamLink::SetDiffMode(bool diffMode)
    {
        if (diffMode == m_diffMode)
            return;
        m_diffMode = diffMode;
        if (!m_diffMode)
            UpdateUnlessTriggered();
    }

    void CCaptureParamLink::UpdateUnlessTriggered()
    {
        if (!m_triggerOnModify)
            Update();
    }
} // namespace Pellam::DataModel::Objects
