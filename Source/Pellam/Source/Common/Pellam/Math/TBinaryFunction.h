/*
 * Turns plain two-argument functions into objects that can be stored by type, cloned and shared.
 * The function is a template argument, so each one yields a class of its own, with its own type
 * record and its own shared instance. A holder either borrows the shared instance or owns a clone,
 * and both evaluate alike because the objects hold no data. The list macro near the end drives one
 * declaration per function and stays defined after this header.
 */
#pragma once

#include "Pellam/Core/TNeverDestroyed.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Math
{
    // A binary member of FunctionsLibrary as a binary function object. Stateless: it stores nothing and reads
    // nothing, so one shared instance per member serves every holder that borrows it.
    template <double (*F)(double, double)> class TBinaryFunction : public virtual IBinaryFunction
    {
    public:
        // The static instance and Clone both use the default constructor, and a registered class
        // needs it for its factory.
        TBinaryFunction() = default;
        TBinaryFunction(const TBinaryFunction&) = default;
        TBinaryFunction& operator=(const TBinaryFunction&) = default;
        ~TBinaryFunction() override = default;

        // Having nothing to write counts as success. A holder that uses WriteMember stores the
        // type beside this empty content, and that type alone identifies the function.
        bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
        const char* GetTypeName() const override { return GetClassTypeID<TBinaryFunction>(); }
        // Argument order matters: with Difference, (5, 3) gives 2 and (3, 5) gives -2. Nothing is
        // checked here, so Division of 1 by 0 gives infinity.
        double Evaluate(double x, double y) const override { return F(x, y); }
        // A fresh object equals a copy, as there is no state to carry over. Unlike the shared
        // instance, the result is the caller's to delete.
        IBinaryFunction* Clone() const override { return new TBinaryFunction(); }
        // No field can be missing, so full and incremental streams both succeed and the
        // incremental rule has nothing to decide.
        bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

        // Created on the first call and never destroyed, so that it outlives every holder that borrows it, even
        // holders destroyed by other units' static destructors.
        static const IBinaryFunction& GetStaticInstance()
        {
            // A local static in a class template exists once per F, and its initialisation is
            // thread-safe.
            static const Core::TNeverDestroyed<TBinaryFunction> instance;
            // Holders must borrow this reference (ownership 0, as ReadMember does with its
            // default) and never delete it.
            return instance.Get();
        }
    };
} // namespace Pellam::Math

// The binary members in the order their classes register.
#define PELLAM_MATH_BINARY_FUNCTIONS(ENTRY)                                                                            \
    ENTRY(Average)                                                                                                     \
    ENTRY(Max)                                                                                                         \
    ENTRY(Min)                                                                                                         \
    ENTRY(Sum)                                                                                                         \
    ENTRY(Difference)                                                                                                  \
    ENTRY(Product)                                                                                                     \
    ENTRY(Power)                                                                                                       \
    ENTRY(Division)                                                                                                    \
    ENTRY(Module)                                                                                                      \
    ENTRY(Distance)                                                                                                    \
    ENTRY(Equality)                                                                                                    \
    ENTRY(NotEqual)                                                                                                    \
    ENTRY(LowerThan)                                                                                                   \
    ENTRY(LowerThanEqual)                                                                                              \
    ENTRY(GreaterThan)                                                                                                 \
    ENTRY(GreaterThanEqual)                                                                                            \
    ENTRY(And)                                                                                                         \
    ENTRY(Or)                                                                                                          \
    ENTRY(Modulo)                                                                                                      \
    ENTRY(X)                                                                                                           \
    ENTRY(Y)

// The semicolon belongs to the macro because the list puts no separator between its entries.
#define PELLAM_MATH_DECLARE_BINARY_FUNCTION(member)                                                                    \
    PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TBinaryFunction<&::Pellam::Math::FunctionsLibrary::member>,          \
                                  ::Pellam::Math::IBinaryFunction);
// This stays at global scope, after the namespace closes. A name added to the list also needs a
// PELLAM_DEFINE_FUNCTION_CLASS with its own GUID in one unit.
PELLAM_MATH_BINARY_FUNCTIONS(PELLAM_MATH_DECLARE_BINARY_FUNCTION)
#undef PELLAM_MATH_DECLARE_BINARY_FUNCTION
