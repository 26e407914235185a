#pragma once

// Functions of one and two variables that count how many of them are alive, so that a test sees who cloned,
// kept or deleted a curve or surface value. Not registered with the factories.

#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <atomic>

namespace FunctionValueTest
{
    // Atomic: threaded tests create and delete these on several threads.
    inline std::atomic<int>& LiveFunctions()
    {
        static std::atomic<int> count{0};
        return count;
    }

    // y = factor * x.
    class CCountedCurve : public Pellam::Math::IFunction
    {
    public:
        explicit CCountedCurve(double factor = 1.0) : m_Factor(factor) { ++LiveFunctions(); }
        CCountedCurve(const CCountedCurve& other)
            : ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), IBaseFunction(), IFunction(),
              m_Factor(other.m_Factor)
        {
            ++LiveFunctions();
        }
        ~CCountedCurve() override { --LiveFunctions(); }

        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        const char* GetTypeName() const override { return "{4A0D3C55-2E1B-4B7E-9C61-0F5D8E2A7B13}"; }
        double Evaluate(double x) const override { return m_Factor * x; }
        IFunction* Clone() const override { return new CCountedCurve(*this); }

        double m_Factor;
    };

    // z = factor * (x + y).
    class CCountedSurface : public Pellam::Math::IBinaryFunction
    {
    public:
        explicit CCountedSurface(double factor = 1.0) : m_Factor(factor) { ++LiveFunctions(); }
        CCountedSurface(const CCountedSurface& other)
            : ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), IBinaryFunction(),
              m_Factor(other.m_Factor)
        {
            ++LiveFunctions();
        }
        ~CCountedSurface() override { --LiveFunctions(); }

        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        const char* GetTypeName() const override { return "{7C3E91A2-5B64-4D0F-8A17-E2B9C4F60D85}"; }
        double Evaluate(double x, double y) const override { return m_Factor * (x + y); }
        IBinaryFunction* Clone() const override { return new CCountedSurface(*this); }

        double m_Factor;
    };

    // The two kinds seen alike: the function type, its counted class, and one evaluation.
    struct CurveKind
    {
        using Function = Pellam::Math::IFunction;
        using Counted = CCountedCurve;
        static double At(const Function& f, double t) { return f.Evaluate(t); }
    };

    struct SurfaceKind
    {
        using Function = Pellam::Math::IBinaryFunction;
        using Counted = CCountedSurface;
        static double At(const Function& f, double t) { return f.Evaluate(t, 0.5 * t); }
    };
} // namespace FunctionValueTest
