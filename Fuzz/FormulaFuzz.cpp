// Formula texts through every entry point of the parser: constants, functions of one and two variables and their
// parametrized forms. What is built must evaluate and be deleted; whatever the text, the parser answers.

#include "FuzzSupport.h"

#include "Pellam/Math/CFormulaParser.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Pellam::Math::CFormulaParser;

    // The parser reads up to the first NUL, as its callers' texts end.
    const std::string formula(reinterpret_cast<const char*>(data), size);
    const char* text = formula.c_str();
    const CFormulaParser parser;
    if (const std::unique_ptr<Pellam::Math::IConstant> constant{parser.ParseConstant(text)})
        constant->GetValue();
    if (const std::unique_ptr<Pellam::Math::IFunction> function{parser.ParseFunction(text)})
    {
        function->Evaluate(0.5);
        function->Evaluate(-3.0);
    }
    if (const std::unique_ptr<Pellam::Math::IBinaryFunction> function{parser.ParseBinaryFunction(text)})
        function->Evaluate(0.5, 2.0);
    if (const std::unique_ptr<Pellam::Math::TIParametrizedFunction<Pellam::Math::IConstant>> function{
            parser.ParseParametrizedConstant(text)})
    {
        function->SetConstant("x", 2.0);
        function->GetFunction()->GetValue();
    }
    if (const std::unique_ptr<Pellam::Math::TIParametrizedFunction<Pellam::Math::IFunction>> function{
            parser.ParseParametrizedFunction(text)})
        function->GetFunction()->Evaluate(0.25);
    if (const std::unique_ptr<Pellam::Math::TIParametrizedFunction<Pellam::Math::IBinaryFunction>> function{
            parser.ParseParametrizedBinaryFunction(text, "a", "b")})
        function->GetFunction()->Evaluate(1.0, -1.0);
    return 0;
}
