#pragma once

namespace Pellam::Math
{
    // The evaluation-only view of a function of one variable.
    class IBaseFunction
    {
    public:
        virtual double Evaluate(double x) const = 0;
        virtual ~IBaseFunction() = default;
    };
} // namespace Pellam::Math
