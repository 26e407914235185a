#include "Pellam/DataModel/LinkMapping.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::DataModel::Objects::LinkMapping
{
    namespace
    {
        double Normalize(double x, const IConstParamInfo& info)
        {
            const double min = info.GetMin();
            const double max = info.GetMax();
            return min == max ? x - min : (x - min) / (max - min);
        }

        double Denormalize(double n, const IConstParamInfo& info)
        {
            const double min = info.GetMin();
            return min + n * (info.GetMax() - min);
        }

        double Mirror(double x, const IConstParamInfo& info)
        {
            return info.GetMax() - x + info.GetMin();
        }
    } // namespace

    double MapForward(double x, const IConstParamInfo& source, const IConstParamInfo& destination,
                      const Math::IFunction& curve, bool normalized, bool reverse)
    {
        if (normalized)
        {
            double c = curve.Evaluate(Normalize(x, source));
            if (reverse)
                c = 1.0 - c;
            return Denormalize(c, destination);
        }
        const double b = curve.Evaluate(x);
        return reverse ? Mirror(b, destination) : b;
    }

    double MapBackward(double y, const IConstParamInfo& source, const IConstParamInfo& destination,
                       const Math::IFunction& inverseCurve, bool normalized, bool reverse)
    {
        if (normalized)
        {
            double c = Normalize(y, destination);
            if (reverse)
                c = 1.0 - c;
            return Denormalize(inverseCurve.Evaluate(c), source);
        }
        return inverseCurve.Evaluate(reverse ? Mirror(y, destination) : y);
    }
} // namespace Pellam::DataModel::Objects::LinkMapping
