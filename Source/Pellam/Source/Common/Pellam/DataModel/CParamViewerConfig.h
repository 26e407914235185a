#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/IParamViewerConfig.h"

namespace Pellam::DataModel::Controls
{
    // The position mapping of one parameter widget. Positions are quantised (halves upwards) when a positions
    // count is set, then zoomed about the offset; values read back are constrained to the description's type.
    // The description is borrowed: whoever holds it keeps it alive while the configuration listens to it, and
    // every change of it recomputes the mapping (an integer parameter is quantised to its steps again).
    class CParamViewerConfig : public virtual IParamViewerConfig, public virtual Core::IDisconnect
    {
    public:
        explicit CParamViewerConfig(const Objects::IConstParamInfo* info);
        CParamViewerConfig(const CParamViewerConfig&) = delete;
        CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;

        void SetReverse(bool reverse) override;
        bool IsReverse() const override { return m_reverse; }
        Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChangedEvent; }
        // Stops listening to the description.
        ~CParamViewerConfig() override;
        const Objects::IConstParamInfo* GetParamInfo() const override { return m_paramInfo; }
        void SetResponseCurve(int curve) override;
        // A null function stands for the linear one.
        void SetResponseFunctions(const Math::IFunction* direct, const Math::IFunction* inverse) override;
        void SetLogScale(bool logScale) override;
        void SetUseParameterCurve(bool use) override;
        // Below 1 (or not a number) gives 1; an infinite zoom is refused.
        void SetZoom(double zoom) override;
        double GetZoom() const override { return m_zoom; }
        // An offset that is not a finite number is refused.
        void SetOffset(double offset) override;
        double GetOffset() const override { return m_offset; }
        void SetEnablePositionsZoom(bool enable) override;
        bool IsPositionsZoomEnabled() const override { return m_enablePositionsZoom; }
        void SetPositionsZoomBaseFactor(int base) override;
        void SetMaxPositionsZoom(int maxZoom) override;
        void SetPositionsCount(int count) override;
        int GetPositionsCount() const override { return m_positionsCount; }
        int GetEffectivePositionsCount() const override;
        double GetZoomedPositionsCount() const override;
        void ResetPositionsCount() override;
        double GetDefaultPosition(bool clamp) const override;
        double GetRangeStartPosition(bool clamp) const override;
        double GetRangeEndPosition(bool clamp) const override;
        double ValueToPosition(double value, bool clamp) const override;
        // 0 without a description.
        double PositionToValue(double position) const override;
        Core::IEventProvider& GetChangedEvent() override { return m_changedEvent; }
        Core::IEventProvider& GetZoomChangedEvent() override { return m_zoomChangedEvent; }
        Core::IEventProvider& GetOffsetChangedEvent() override { return m_offsetChangedEvent; }
        Core::IEventProvider& GetParamInfoChangedEvent() override { return m_paramInfoChangedEvent; }
        // Stops listening to the description and forgets it, notifying nothing.
        void Disconnect() override;
        // Stores count limited to the description's own count (0 stored as 1, below -1 as -1); notifies nothing.
        virtual void LimitPositionsCount(int count);

        // Null drops the description without recomputing anything.
        void SetParamInfo(const Objects::IConstParamInfo* info);

    private:
        void Recompute();
        double GetPositionsZoomFactor() const;
        // The positions count a description calls for: 2 for booleans and triggers, the integer steps of its
        // range for integers, -1 for real values, other types and no description.
        int GetNaturalPositionsCount() const;
        void DetachInfoListener();

        int m_positionsCount = -1;
        bool m_reverse = false;
        bool m_logScale = false;
        const Objects::IConstParamInfo* m_paramInfo = nullptr;
        Core::CEventProvider m_reverseChangedEvent;
        Core::CEventProvider m_zoomChangedEvent;
        Core::CEventProvider m_offsetChangedEvent;
        Core::CEventProvider m_changedEvent;
        Core::CEventProvider m_paramInfoChangedEvent;
        // Shared, not owned.
        const Math::IFunction* m_direct = nullptr;
        const Math::IFunction* m_inverse = nullptr;
        double m_zoom = 1.0;
        double m_offset = 0.0;
        double m_positionsZoomBase = 1.0;
        double m_maxPositionsZoom = -1.0;
        double m_min = 0.0;
        double m_max = 0.0;
        double m_invRange = 0.0;
        double m_invLogRatio = 0.0;
        double m_ratio = 0.0;
        double m_zoomShift = 0.0;
        double m_zoomScale = 1.0;
        Core::TCommand<CParamViewerConfig> m_infoListener;
        bool m_enablePositionsZoom = false;
        bool m_useParameterCurve = true;
    };
} // namespace Pellam::DataModel::Controls
