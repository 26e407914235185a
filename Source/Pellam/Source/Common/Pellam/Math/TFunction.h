#pragma once

#include "Pellam/Core/TNeverDestroyed.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Math
{
    // A unary member of FunctionsLibrary as a function object. Stateless: it stores nothing and reads nothing, so
    // one shared instance per member serves every holder that borrows it.
    template <double (*F)(double)> class TFunction : public virtual IFunction
    {
    public:
        TFunction() = default;
        TFunction(const TFunction&) = default;
        TFunction& operator=(const TFunction&) = default;
        ~TFunction() override = default;

        bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
        const char* GetTypeName() const override { return GetClassTypeID<TFunction>(); }
        double Evaluate(double x) const override { return F(x); }
        IFunction* Clone() const override { return new TFunction(); }
        bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

        // Created on the first call and never destroyed, so that it outlives every holder that borrows it, even
        // holders destroyed by other units' static destructors.
        static const IFunction& GetStaticInstance()
        {
            static const Core::TNeverDestroyed<TFunction> instance;
            return instance.Get();
        }
    };
} // namespace Pellam::Math

// The unary members in the order their classes register.
#define PELLAM_MATH_UNARY_FUNCTIONS(X)                                                                                 \
    X(Identity)                                                                                                        \
    X(Negate)                                                                                                          \
    X(Square)                                                                                                          \
    X(SquareRoot)                                                                                                      \
    X(SignedSquare)                                                                                                    \
    X(SignedSquareRoot)                                                                                                \
    X(NormSymSquare)                                                                                                   \
    X(NormSymSquareRoot)                                                                                               \
    X(Exp)                                                                                                             \
    X(Log)                                                                                                             \
    X(NormExp)                                                                                                         \
    X(NormLog)                                                                                                         \
    X(NormExp1)                                                                                                        \
    X(NormLog1)                                                                                                        \
    X(NormExp2)                                                                                                        \
    X(NormLog2)                                                                                                        \
    X(NormExp3)                                                                                                        \
    X(NormLog3)                                                                                                        \
    X(TodB)                                                                                                            \
    X(FromdB)                                                                                                          \
    X(Not)                                                                                                             \
    X(Cos)                                                                                                             \
    X(Sin)                                                                                                             \
    X(Tan)                                                                                                             \
    X(Cosh)                                                                                                            \
    X(Sinh)                                                                                                            \
    X(Tanh)                                                                                                            \
    X(Floor)                                                                                                           \
    X(Ceil)                                                                                                            \
    X(Round)                                                                                                           \
    X(Abs)

#define PELLAM_MATH_DECLARE_UNARY_FUNCTION(member)                                                                     \
    PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TFunction<&::Pellam::Math::FunctionsLibrary::member>,                \
                                  ::Pellam::Math::IFunction);
PELLAM_MATH_UNARY_FUNCTIONS(PELLAM_MATH_DECLARE_UNARY_FUNCTION)
#undef PELLAM_MATH_DECLARE_UNARY_FUNCTION
