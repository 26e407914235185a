#include "Pellam/DataModel/CParamControl.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Pellam::DataModel::Controls
{
    CParamControl::CParamControl(ICaptureParam* target) : CBaseParamViewer(target), m_target(target) {}

    void CParamControl::Disconnect()
    {
        m_target = nullptr;
        CBaseParamViewer::Disconnect();
    }

    void CParamControl::Connect(ICaptureParam* target)
    {
        m_target = target;
        SetParam(target);
    }

    void CParamControl::Capture()
    {
        if (m_captured)
            return;
        m_captured = true;
        m_captureEvent.Notify();
        if (m_target != nullptr)
            m_target->Capture();
    }

    void CParamControl::Release()
    {
        if (!m_captured)
            return;
        m_captured = false;
        if (m_target != nullptr)
            m_target->Release();
        m_releaseEvent.Notify();
    }

    void CParamControl::SetPosition(double position)
    {
        if (!IsEnabled() || m_target == nullptr || std::isnan(position))
            return;
        m_target->SetValue(PositionToValue(std::clamp(position, 0.0, 1.0)));
    }

    void CParamControl::ResetToDefault()
    {
        if (!IsEnabled() || m_target == nullptr)
            return;
        m_target->SetValue(m_target->GetInfo().GetDefault());
    }

    void CParamControl::SetFinePositions(bool fine)
    {
        if (fine == m_finePositions)
            return;
        m_finePositions = fine;
        const int count = GetPositionsCount();
        if (count == -1)
            return;
        if (fine)
        {
            const std::int64_t finer = (static_cast<std::int64_t>(count) - 1) * m_fineFactor + 1;
            const int wanted = static_cast<int>(std::clamp<std::int64_t>(finer, INT_MIN, INT_MAX));
            SetPositionsCount(wanted);
            if (GetPositionsCount() != wanted)
            {
                SetPositionsCount(count);
                m_finePositions = false;
            }
        }
        else
        {
            LimitPositionsCount((count - 1) / m_fineFactor + 1);
        }
    }

    void CParamControl::SetFineFactor(int factor)
    {
        factor = std::max(factor, 1);
        if (factor == m_fineFactor)
            return;
        if (!m_finePositions)
        {
            m_fineFactor = factor;
            return;
        }
        SetFinePositions(false);
        m_fineFactor = factor;
        SetFinePositions(true);
    }
} // namespace Pellam::DataModel::Controls
