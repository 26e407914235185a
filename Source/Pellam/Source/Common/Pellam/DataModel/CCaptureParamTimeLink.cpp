#include "Pellam/DataModel/CCaptureParamTimeLink.h"

namespace Pellam::DataModel::Objects
{
    CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider* timers, IConstCaptureParam* source,
                                                 ICaptureParam* destination)
        : TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>(timers, source, destination)
    {}

    bool CCaptureParamTimeLink::Start()
    {
        if (m_source == nullptr || m_destination == nullptr)
            return false;
        m_startValue = m_destination->GetValue();
        m_targetValue = m_source->GetValue();
        return m_startValue != m_targetValue;
    }

    bool CCaptureParamTimeLink::Step(double progress)
    {
        if (m_destination == nullptr)
            return true;
        if (m_destination->GetValue() == m_targetValue)
            return false;
        const double value = progress >= 1.0 ? m_targetValue : m_startValue + (m_targetValue - m_startValue) * progress;
        m_destination->SetValue(value);
        return m_destination->GetValue() != m_targetValue;
    }
} // namespace Pellam::DataModel::Objects
