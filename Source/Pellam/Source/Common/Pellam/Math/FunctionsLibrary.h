#pragma once

// The scalar functions of one and two doubles, both the unary members (wrapped as objects by TFunction) and the
// binary members (wrapped by TBinaryFunction and folded by the function operations). Plain IEEE arithmetic: no
// clamping and no tests except where a member says so, so that DSP code may call them directly.

#include <cmath>
#include <cstdint>

namespace Pellam::Math::FunctionsLibrary
{
    namespace Detail
    {
        // Any value that is neither zero nor NaN counts as true.
        inline bool IsTrue(double x)
        {
            return x < 0.0 || x > 0.0;
        }
    } // namespace Detail

    // Unary members.

    inline double Identity(double x)
    {
        return x;
    }

    inline double Negate(double x)
    {
        return -x;
    }

    inline double Square(double x)
    {
        return x * x;
    }

    // Negative input gives 0 rather than NaN; NaN stays NaN.
    inline double SquareRoot(double x)
    {
        return x < 0.0 ? 0.0 : std::sqrt(x);
    }

    inline double SignedSquare(double x)
    {
        const double s = x < 0.0 ? -1.0 : 1.0;
        return s * x * x;
    }

    inline double SignedSquareRoot(double x)
    {
        const double s = x < 0.0 ? -1.0 : 1.0;
        return s * std::sqrt(s * x);
    }

    // A curve through (0, 0), (0.5, 0.5) and (1, 1), flat at the middle.
    inline double NormSymSquare(double x)
    {
        const double y = x - 0.5;
        const double s = y >= 0.0 ? 1.0 : -1.0;
        return 2.0 * s * y * y + 0.5;
    }

    inline double NormSymSquareRoot(double x)
    {
        const double y = (x - 0.5) * 0.5;
        const double s = y >= 0.0 ? 1.0 : -1.0;
        return s * std::sqrt(s * y) + 0.5;
    }

    inline double Exp(double x)
    {
        return std::exp(x);
    }

    inline double Log(double x)
    {
        return std::log(x);
    }

    // The normalised pairs map 0..1 onto 0..1: (b^x - 1) / (b - 1) and its inverse ln((b - 1) x + 1) / ln b, for
    // b = 2, 11, 101 and 1001. The factors are the exact doubles of ln b and 1 / ln b that stored curves rely on.

    inline double NormExp(double x)
    {
        return std::exp(x * 0.6931471805599453) - 1.0;
    }

    inline double NormLog(double x)
    {
        return std::log(x + 1.0) * 1.4426950408889634;
    }

    inline double NormExp1(double x)
    {
        return (std::exp(x * 2.3978952727983707) - 1.0) * 0.1;
    }

    inline double NormLog1(double x)
    {
        return std::log(x * 10.0 + 1.0) * 0.4170323914242463;
    }

    inline double NormExp2(double x)
    {
        return (std::exp(x * 4.61512051684126) - 1.0) * 0.01;
    }

    inline double NormLog2(double x)
    {
        return std::log(x * 100.0 + 1.0) * 0.21667906533553166;
    }

    inline double NormExp3(double x)
    {
        return (std::exp(x * 6.90875477931522) - 1.0) * 0.001;
    }

    inline double NormLog3(double x)
    {
        return std::log(x * 1000.0 + 1.0) * 0.1447438839476537;
    }

    // Linear gain to decibels, without floor: 0 gives -infinity.
    inline double TodB(double x)
    {
        return 20.0 * std::log10(x);
    }

    inline double FromdB(double x)
    {
        return std::pow(10.0, x * 0.05);
    }

    inline double Not(double x)
    {
        return x == 0.0 ? 1.0 : 0.0;
    }

    inline double Cos(double x)
    {
        return std::cos(x);
    }

    inline double Sin(double x)
    {
        return std::sin(x);
    }

    inline double Tan(double x)
    {
        return std::tan(x);
    }

    inline double Cosh(double x)
    {
        return std::cosh(x);
    }

    inline double Sinh(double x)
    {
        return std::sinh(x);
    }

    inline double Tanh(double x)
    {
        return std::tanh(x);
    }

    inline double Floor(double x)
    {
        return std::floor(x);
    }

    inline double Ceil(double x)
    {
        return std::ceil(x);
    }

    // Halves round away from zero through a signed 32-bit integer; what that integer cannot hold (NaN included)
    // gives its lowest value, as the processor's own conversion does.
    inline double Round(double x)
    {
        const double sum = x > 0.0 ? x + 0.5 : x - 0.5;
        if (!(sum > -2147483649.0 && sum < 2147483648.0))
            return -2147483648.0;
        return static_cast<double>(static_cast<std::int32_t>(sum));
    }

    inline double Abs(double x)
    {
        return std::fabs(x);
    }

    // Binary members.

    inline double Average(double x, double y)
    {
        return (x + y) * 0.5;
    }

    // Ties and NaN give x.
    inline double Max(double x, double y)
    {
        return y > x ? y : x;
    }

    inline double Min(double x, double y)
    {
        return y < x ? y : x;
    }

    inline double Sum(double x, double y)
    {
        return x + y;
    }

    inline double Difference(double x, double y)
    {
        return x - y;
    }

    inline double Product(double x, double y)
    {
        return x * y;
    }

    inline double Power(double x, double y)
    {
        return std::pow(x, y);
    }

    inline double Division(double x, double y)
    {
        return x / y;
    }

    // The length of the vector (x, y), not a remainder.
    inline double Module(double x, double y)
    {
        return std::sqrt(x * x + y * y);
    }

    inline double Distance(double x, double y)
    {
        return std::fabs(x - y);
    }

    inline double Equality(double x, double y)
    {
        return x == y ? 1.0 : 0.0;
    }

    inline double NotEqual(double x, double y)
    {
        return x == y ? 0.0 : 1.0;
    }

    inline double LowerThan(double x, double y)
    {
        return x < y ? 1.0 : 0.0;
    }

    inline double LowerThanEqual(double x, double y)
    {
        return x <= y ? 1.0 : 0.0;
    }

    inline double GreaterThan(double x, double y)
    {
        return x > y ? 1.0 : 0.0;
    }

    inline double GreaterThanEqual(double x, double y)
    {
        return x >= y ? 1.0 : 0.0;
    }

    inline double And(double x, double y)
    {
        return Detail::IsTrue(x) && Detail::IsTrue(y) ? 1.0 : 0.0;
    }

    inline double Or(double x, double y)
    {
        return Detail::IsTrue(x) || Detail::IsTrue(y) ? 1.0 : 0.0;
    }

    // The remainder takes the sign of x.
    inline double Modulo(double x, double y)
    {
        return std::fmod(x, y);
    }

    inline double X(double x, double)
    {
        return x;
    }

    inline double Y(double, double y)
    {
        return y;
    }
} // namespace Pellam::Math::FunctionsLibrary

namespace Pellam::Math
{
    // Carries a value of [min, max] to 0..1. A range of no width (or a NaN bound) only shifts, so that nothing is
    // divided by zero.
    inline double NormalizeToRange(double x, double min, double max)
    {
        if (max == min || std::isnan(min) || std::isnan(max))
            return x - min;
        return (x - min) / (max - min);
    }

    inline double DenormalizeFromRange(double x, double min, double max)
    {
        return min + x * (max - min);
    }
} // namespace Pellam::Math
