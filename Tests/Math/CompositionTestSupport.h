#pragma once

// A function with one parameter that counts its live objects, so that the tests of holders see every deletion,
// and a comparison of evaluated values over the shared grid.

#include "FunctionTestSupport.h"

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CompositionTest
{
    inline constexpr const char* kCountedScaleID = "{4EB3448F-DC0A-4F5E-A6EE-F0D75946F7E1}";

    class CCountedScale : public virtual Pellam::Math::IFunction
    {
    public:
        static inline int s_Live = 0;

        explicit CCountedScale(double factor = 1.0) : m_Factor(factor) { ++s_Live; }
        CCountedScale(const CCountedScale& other) : IFunction(), m_Factor(other.m_Factor) { ++s_Live; }
        ~CCountedScale() override { --s_Live; }

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteDouble("factor", m_Factor);
        }
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CCountedScale>(); }
        double Evaluate(double x) const override { return m_Factor * x; }
        IFunction* Clone() const override { return new CCountedScale(*this); }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            return Pellam::Math::ReadValue(stream, "factor", m_Factor, 1.0);
        }

        double m_Factor;
    };

    // Checks that the live count is back where it started when the scope ends: nothing leaked, nothing deleted
    // that was not made in the scope.
    class CLiveCountGuard
    {
    public:
        CLiveCountGuard() : m_Start(CCountedScale::s_Live) {}
        ~CLiveCountGuard() { EXPECT_EQ(CCountedScale::s_Live, m_Start); }
        int Made() const { return CCountedScale::s_Live - m_Start; }

    private:
        int m_Start;
    };

    // Equal as doubles (within 4 ulps), or both NaN, or the same infinity.
    inline void ExpectSameValue(double actual, double expected, double x)
    {
        if (std::isnan(expected) || std::isinf(expected))
            EXPECT_TRUE(MathTest::SameDouble(actual, expected) || (actual == expected)) << "at x = " << x;
        else
            EXPECT_DOUBLE_EQ(actual, expected) << "at x = " << x;
    }

    template <class F> void ExpectOnGrid(const Pellam::Math::IFunction& function, F direct)
    {
        for (const double x : MathTest::Grid())
            ExpectSameValue(function.Evaluate(x), direct(x), x);
    }

    inline void ExpectSameOnGrid(const Pellam::Math::IFunction& actual, const Pellam::Math::IFunction& expected)
    {
        for (const double x : MathTest::Grid())
            EXPECT_TRUE(MathTest::SameDouble(actual.Evaluate(x), expected.Evaluate(x))) << "at x = " << x;
    }
} // namespace CompositionTest

PELLAM_DECLARE_FUNCTION_CLASS(::CompositionTest::CCountedScale, ::Pellam::Math::IFunction);
