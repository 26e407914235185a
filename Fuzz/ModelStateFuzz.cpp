// Model states read from stored documents: parameters, curves and surfaces of any registered function class,
// strings, property values, counts and nested group and metadata states, complete and incremental.

#include "FuzzSupport.h"

#include "Pellam/AppEngine/CModelState.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Pellam::AppEngine::CModelState;

    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const int layout = static_cast<int>(input.options % 3);
    FuzzSupport::CDocument document(layout);
    if (!document.Parse(input.text))
        return 0;

    CModelState state;
    if (state.DeSerializeFrom(document))
        FuzzSupport::ExpectStableRoundTrip(state, layout, [] { return std::make_unique<CModelState>(); });
    const CModelState copy(state);
    const Pellam::Serialization::CXmlBaseDataObject incremental(document.Root(), layout, nullptr, true);
    state.DeSerializeFrom(incremental);
    state.SortByName();
    FuzzSupport::Written(copy, layout);
    return 0;
}
