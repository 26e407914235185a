#pragma once

namespace Pellam::DataModel::Objects
{
    // A parameter description's mapping between its values and the normalised position (0 to 1) of a control.
    // Nothing is clamped: values outside the range give positions outside 0 to 1 and the other way round.
    class IParamPositionMapper
    {
    public:
        virtual double ValueToPosition(double value) const = 0;
        virtual double PositionToValue(double position) const = 0;
        // A new copy, owned by the caller.
        virtual IParamPositionMapper* Clone() const = 0;
        virtual ~IParamPositionMapper() = default;
    };
} // namespace Pellam::DataModel::Objects
