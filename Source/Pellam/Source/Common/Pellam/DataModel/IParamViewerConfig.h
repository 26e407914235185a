#pragma once

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/IReverse.h"

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;
}

namespace Pellam::DataModel::Controls
{
    // The mapping between a parameter's values and the normalised positions 0..1 of a widget (a knob's angle, a
    // slider's travel), with the options a skin sets on the widget: response curve, logarithmic scale or the
    // description's own mapper, reversal, discrete positions, and a zoom onto part of the range whose positions
    // get finer as one zooms in.
    class IParamViewerConfig : public virtual IReverse
    {
    public:
        // Null without a description.
        virtual const Objects::IConstParamInfo* GetParamInfo() const = 0;
        // An EResponseCurve index; any other index gives the identity.
        virtual void SetResponseCurve(int curve) = 0;
        // Borrowed: they must outlive the configuration or be replaced first. direct maps a position to a
        // normalised value, inverse the other way.
        virtual void SetResponseFunctions(const Math::IFunction* direct, const Math::IFunction* inverse) = 0;
        virtual void SetLogScale(bool logScale) = 0;
        virtual void SetUseParameterCurve(bool use) = 0;
        // At least 1.
        virtual void SetZoom(double zoom) = 0;
        virtual double GetZoom() const = 0;
        // The position that stays in place when zooming: 0 the start of the range, 1 its end.
        virtual void SetOffset(double offset) = 0;
        virtual double GetOffset() const = 0;
        virtual void SetEnablePositionsZoom(bool enable) = 0;
        virtual bool IsPositionsZoomEnabled() const = 0;
        virtual void SetPositionsZoomBaseFactor(int base) = 0;
        // -1: no limit.
        virtual void SetMaxPositionsZoom(int maxZoom) = 0;
        // -1: continuous; limited to the description's own count.
        virtual void SetPositionsCount(int count) = 0;
        virtual int GetPositionsCount() const = 0;
        // The positions count refined by the positions zoom.
        virtual int GetEffectivePositionsCount() const = 0;
        // The positions that the zoomed window shows.
        virtual double GetZoomedPositionsCount() const = 0;
        // Back to the description's own count.
        virtual void ResetPositionsCount() = 0;
        virtual double GetDefaultPosition(bool clamp) const = 0;
        virtual double GetRangeStartPosition(bool clamp) const = 0;
        virtual double GetRangeEndPosition(bool clamp) const = 0;
        virtual double ValueToPosition(double value, bool clamp) const = 0;
        virtual double PositionToValue(double position) const = 0;
        // Any change of the mapping.
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
        virtual Core::IEventProvider& GetOffsetChangedEvent() = 0;
        virtual Core::IEventProvider& GetParamInfoChangedEvent() = 0;
    };
} // namespace Pellam::DataModel::Controls
