#pragma once

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;

    // The value mapping shared by parameter links and connections, with the ranges read from the descriptions
    // at every call.
    namespace LinkMapping
    {
        // x of the source, through curve, to the destination. Normalised: over both ranges, the reversal as
        // 1 − c; otherwise the curve on the plain value, the reversal mirrored in the destination's range. A
        // source range of a single point normalises to an offset.
        double MapForward(double x, const IConstParamInfo& source, const IConstParamInfo& destination,
                          const Math::IFunction& curve, bool normalized, bool reverse);

        // The way back: y of the destination to the source value that MapForward takes there, given the inverse
        // of its curve; the steps of MapForward undone in reverse order.
        double MapBackward(double y, const IConstParamInfo& source, const IConstParamInfo& destination,
                           const Math::IFunction& inverseCurve, bool normalized, bool reverse);
    } // namespace LinkMapping
} // namespace Pellam::DataModel::Objects
