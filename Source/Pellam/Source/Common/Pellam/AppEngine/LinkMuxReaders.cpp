#include "Pellam/AppEngine/LinkMuxReaders.h"

#include "Pellam/Math/TFunctionsOperation.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"

#include <cstring>

namespace Pellam::AppEngine
{
    DataModel::Objects::MuxFunction ReadParamMuxFunction(const Containers::IConstNamedAttributes& attributes)
    {
        return DataModel::Objects::MuxFunctions::GetMuxFunctionFromSkinWord(attributes.GetValue("mux_function"));
    }

    Math::TNFunctionsAggregate<Math::IFunction>*
    CreateCurveMuxOperation(const Containers::IConstNamedAttributes& attributes)
    {
        const char* word = attributes.GetValue("mux_function");
        if (word == nullptr)
            return nullptr;
        if (std::strcmp(word, "+") == 0)
            return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>();
        if (std::strcmp(word, "-") == 0)
            return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference>();
        if (std::strcmp(word, "/") == 0)
            return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Division>();
        if (std::strcmp(word, "*") == 0)
            return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>();
        return nullptr;
    }
} // namespace Pellam::AppEngine
