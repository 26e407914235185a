#pragma once

#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TIParametrizedFunction.h"

namespace Pellam::Math
{
    // Compiles formula texts (zero-terminated, 8-bit) into trees of ordinary function objects: constants, functions
    // of one variable or of two. The parametrized forms also accept names the language does not define and hand
    // them out as parameters, set later by name.
    //
    // Stateless: make one where it is needed. Every result is new and belongs to the caller. A formula that cannot
    // be built gives null, whatever the cause, and the builders write no message of their own (the recognizers
    // report syntax errors on the standard error stream).
    class CFormulaParser
    {
    public:
        // Longer texts give null without being parsed: the recognizers need several hundred bytes per character.
        static constexpr int kMaxFormulaLength = 16384;
        // Deeper parenthesis nesting gives null without being parsed: the parser recurses about ten rules deep
        // per level, and a hostile text must not exhaust the stack.
        static constexpr int kMaxNesting = 128;
        // Deeper syntax trees give null: building, evaluating and deleting the result recurse once per level.
        static constexpr int kMaxTreeDepth = 512;

        IConstant* ParseConstant(const char* formula) const;
        IFunction* ParseFunction(const char* formula, const char* variable = "x") const;
        IBinaryFunction* ParseBinaryFunction(const char* formula, const char* xVariable = "x",
                                             const char* yVariable = "y") const;
        TIParametrizedFunction<IConstant>* ParseParametrizedConstant(const char* formula) const;
        TIParametrizedFunction<IFunction>* ParseParametrizedFunction(const char* formula,
                                                                     const char* variable = "x") const;
        TIParametrizedFunction<IBinaryFunction>* ParseParametrizedBinaryFunction(const char* formula,
                                                                                 const char* xVariable = "x",
                                                                                 const char* yVariable = "y") const;
    };
} // namespace Pellam::Math
