#include "Pellam/DataModel/CParamViewerConfig.h"

#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/Math/IFunction.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Pellam::DataModel::Controls
{
    namespace
    {
        // Truncation towards zero that stays defined for any double: not-a-number gives fallback, and values
        // beyond the int range give its ends.
        int TruncateToInt(double value, int fallback)
        {
            if (std::isnan(value))
                return fallback;
            if (value >= static_cast<double>(INT_MAX))
                return INT_MAX;
            if (value <= static_cast<double>(INT_MIN))
                return INT_MIN;
            return static_cast<int>(value);
        }

        // Positions are quantised in double arithmetic, so that a not-a-number or a huge position never reaches
        // an integer conversion.
        double Quantise(double position, int count)
        {
            const double steps = static_cast<double>(count) - 1.0;
            return std::trunc(position * steps + 0.5) / steps;
        }
    } // namespace

    CParamViewerConfig::CParamViewerConfig(const Objects::IConstParamInfo* info)
        : m_infoListener(this, &CParamViewerConfig::Recompute)
    {
        GetResponseFunctions(eResponseCurveLinear, m_direct, m_inverse);
        SetParamInfo(info);
    }

    CParamViewerConfig::~CParamViewerConfig()
    {
        DetachInfoListener();
    }

    void CParamViewerConfig::SetParamInfo(const Objects::IConstParamInfo* info)
    {
        DetachInfoListener();
        m_paramInfo = info;
        if (m_paramInfo == nullptr)
            return;
        m_paramInfo->GetEventProvider().AddListener(m_infoListener);
        Recompute();
        m_paramInfoChangedEvent.Notify();
    }

    void CParamViewerConfig::Disconnect()
    {
        DetachInfoListener();
        m_paramInfo = nullptr;
    }

    void CParamViewerConfig::DetachInfoListener()
    {
        if (m_paramInfo != nullptr)
            m_paramInfo->GetEventProvider().RemoveListener(m_infoListener);
    }

    int CParamViewerConfig::GetNaturalPositionsCount() const
    {
        if (m_paramInfo == nullptr)
            return -1;
        switch (m_paramInfo->GetType())
        {
        case eParamTypeBoolean:
        case eParamTypeTrigger:
            return 2;
        case eParamTypeInteger:
            return TruncateToInt(m_paramInfo->GetMax() + 1.0 - m_paramInfo->GetMin(), -1);
        default:
            return -1;
        }
    }

    void CParamViewerConfig::Recompute()
    {
        const int type = m_paramInfo != nullptr ? m_paramInfo->GetType() : eParamTypeReal;
        if (type == eParamTypeBoolean || type == eParamTypeTrigger)
            LimitPositionsCount(2);
        else if (type == eParamTypeInteger)
            LimitPositionsCount(GetNaturalPositionsCount());
        else
            LimitPositionsCount(m_positionsCount);

        if (m_paramInfo != nullptr)
        {
            m_min = m_paramInfo->GetMin();
            m_max = m_paramInfo->GetMax();
        }
        m_invRange = 0.0;
        m_invLogRatio = 0.0;
        if (m_max != m_min)
            m_invRange = 1.0 / (m_max - m_min);
        if (m_min != 0.0)
        {
            m_ratio = m_max / m_min;
            if (m_ratio != 1.0)
                m_invLogRatio = 1.0 / std::log(m_ratio);
        }
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::LimitPositionsCount(int count)
    {
        if (m_paramInfo != nullptr && m_paramInfo->GetType() != eParamTypeReal)
        {
            const int natural = GetNaturalPositionsCount();
            count = count < 0 ? natural : std::min(count, natural);
        }
        if (count == m_positionsCount)
            return;
        if (count == 0)
            count = 1;
        else if (count < -1)
            count = -1;
        m_positionsCount = count;
    }

    void CParamViewerConfig::SetReverse(bool reverse)
    {
        if (reverse == m_reverse)
            return;
        m_reverse = reverse;
        m_reverseChangedEvent.Notify();
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetResponseCurve(int curve)
    {
        GetResponseFunctions(curve, m_direct, m_inverse);
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetResponseFunctions(const Math::IFunction* direct, const Math::IFunction* inverse)
    {
        const Math::IFunction* linearDirect = nullptr;
        const Math::IFunction* linearInverse = nullptr;
        GetResponseFunctions(eResponseCurveLinear, linearDirect, linearInverse);
        m_direct = direct != nullptr ? direct : linearDirect;
        m_inverse = inverse != nullptr ? inverse : linearInverse;
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetLogScale(bool logScale)
    {
        if (logScale == m_logScale)
            return;
        m_logScale = logScale;
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetUseParameterCurve(bool use)
    {
        if (use == m_useParameterCurve)
            return;
        m_useParameterCurve = use;
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetZoom(double zoom)
    {
        // The test for an unchanged zoom comes first: asking for 0.5 at zoom 1 still notifies.
        if (zoom == m_zoom || std::isinf(zoom))
            return;
        if (!(zoom >= 1.0))
            zoom = 1.0;
        m_zoom = zoom;
        m_zoomShift = (zoom - 1.0) * m_offset;
        m_zoomScale = 1.0 / zoom;
        m_zoomChangedEvent.Notify();
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetOffset(double offset)
    {
        if (offset == m_offset || !std::isfinite(offset))
            return;
        m_offset = offset;
        m_zoomShift = (m_zoom - 1.0) * offset;
        m_offsetChangedEvent.Notify();
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetEnablePositionsZoom(bool enable)
    {
        if (enable == m_enablePositionsZoom)
            return;
        m_enablePositionsZoom = enable;
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetPositionsZoomBaseFactor(int base)
    {
        if (static_cast<double>(base) == m_positionsZoomBase)
            return;
        m_positionsZoomBase = base;
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetMaxPositionsZoom(int maxZoom)
    {
        if (static_cast<double>(maxZoom) == m_maxPositionsZoom)
            return;
        m_maxPositionsZoom = maxZoom;
        m_changedEvent.Notify();
    }

    void CParamViewerConfig::SetPositionsCount(int count)
    {
        const int previous = m_positionsCount;
        LimitPositionsCount(count);
        if (m_positionsCount != previous)
            m_changedEvent.Notify();
    }

    void CParamViewerConfig::ResetPositionsCount()
    {
        SetPositionsCount(GetNaturalPositionsCount());
    }

    double CParamViewerConfig::GetPositionsZoomFactor() const
    {
        if (!m_enablePositionsZoom || !(m_zoom >= 1.0))
            return 1.0;
        double factor = 1.0;
        if (m_positionsZoomBase <= 1.0)
        {
            factor = std::floor(m_zoom);
        }
        else
        {
            // The largest power of the base not above the zoom, by multiplication: a quotient of logarithms
            // lands just below an exact power now and then and would lose a whole step.
            while (factor * m_positionsZoomBase <= m_zoom)
                factor *= m_positionsZoomBase;
        }
        if (m_maxPositionsZoom != -1.0 && factor > m_maxPositionsZoom)
            factor = m_maxPositionsZoom;
        return std::max(factor, 1.0);
    }

    int CParamViewerConfig::GetEffectivePositionsCount() const
    {
        const int count = m_positionsCount;
        if (count <= 0 || !m_enablePositionsZoom)
            return count;
        const std::int64_t factor = TruncateToInt(GetPositionsZoomFactor(), 1);
        const std::int64_t effective = factor * (static_cast<std::int64_t>(count) - 1) + 1;
        return static_cast<int>(std::min<std::int64_t>(effective, INT_MAX));
    }

    double CParamViewerConfig::GetZoomedPositionsCount() const
    {
        const int count = m_positionsCount;
        if (count <= 0)
            return count;
        return (count - 1.0) * GetPositionsZoomFactor() * m_zoomScale + 1.0;
    }

    double CParamViewerConfig::GetDefaultPosition(bool clamp) const
    {
        if (m_paramInfo == nullptr)
            return 0.0;
        return ValueToPosition(m_paramInfo->GetDefault(), clamp);
    }

    double CParamViewerConfig::GetRangeStartPosition(bool clamp) const
    {
        if (m_paramInfo == nullptr)
            return 0.0;
        return ValueToPosition(m_reverse ? m_paramInfo->GetMax() : m_paramInfo->GetMin(), clamp);
    }

    double CParamViewerConfig::GetRangeEndPosition(bool clamp) const
    {
        if (m_paramInfo == nullptr)
            return 0.0;
        return ValueToPosition(m_reverse ? m_paramInfo->GetMin() : m_paramInfo->GetMax(), clamp);
    }

    double CParamViewerConfig::ValueToPosition(double value, bool clamp) const
    {
        const Objects::IParamPositionMapper* mapper =
            m_paramInfo != nullptr && m_useParameterCurve ? m_paramInfo->GetPositionMapper() : nullptr;
        double normalised = 0.0;
        if (m_logScale)
            normalised = m_min != 0.0 ? std::log(value / m_min) * m_invLogRatio : 0.0;
        else if (mapper != nullptr)
            normalised = mapper->ValueToPosition(value);
        else
            normalised = (value - m_min) * m_invRange;

        double position = m_inverse->Evaluate(normalised);
        if (m_reverse)
            position = 1.0 - position;
        if (m_positionsCount != -1)
        {
            const int count = GetEffectivePositionsCount();
            // A single position takes everything to 0.
            position = count >= 2 ? Quantise(position, count) : std::trunc(position * (count - 1.0) + 0.5);
        }
        position = position * m_zoom - m_zoomShift;
        if (clamp)
            position = std::clamp(position, 0.0, 1.0);
        return position;
    }

    double CParamViewerConfig::PositionToValue(double position) const
    {
        if (m_paramInfo == nullptr)
            return 0.0;
        double p = (position + m_zoomShift) * m_zoomScale;
        const int count = GetEffectivePositionsCount();
        if (count >= 2)
            p = Quantise(p, count);
        else if (count == 1)
            p = 0.0;
        if (m_reverse)
            p = 1.0 - p;

        const double normalised = m_direct->Evaluate(p);
        const Objects::IParamPositionMapper* mapper = m_useParameterCurve ? m_paramInfo->GetPositionMapper() : nullptr;
        double value = 0.0;
        if (m_logScale)
            value = m_min * std::pow(m_ratio, normalised);
        else if (mapper != nullptr)
            value = mapper->PositionToValue(normalised);
        else
            value = m_min + (m_max - m_min) * normalised;

        const double min = m_paramInfo->GetMin();
        const double max = m_paramInfo->GetMax();
        switch (m_paramInfo->GetType())
        {
        case eParamTypeBoolean:
        case eParamTypeTrigger:
            return value - min > (max - min) * 0.5 ? max : min;
        case eParamTypeReal:
            return value;
        default:
            // Halves away from zero; adding +0 turns the -0 that values between -0.5 and 0 give into 0.
            return (value > 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5)) + 0.0;
        }
    }
} // namespace Pellam::DataModel::Controls
