// The I/O map of a hosted processor read from stored documents, completely and incrementally; what is read must
// round-trip and answer every mapping query inside its range.

#include "FuzzSupport.h"

#include "Pellam/Audio/DSP/CProcessorIOMap.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Pellam::Audio::DSP::CProcessorIOMap;

    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const int layout = static_cast<int>(input.options % 3);
    FuzzSupport::CDocument document(layout);
    if (!document.Parse(input.text))
        return 0;

    CProcessorIOMap map;
    if (map.DeSerializeFrom(document))
        FuzzSupport::ExpectStableRoundTrip(map, layout, [] { return std::make_unique<CProcessorIOMap>(); });
    const Pellam::Serialization::CXmlBaseDataObject incremental(document.Root(), layout, nullptr, true);
    map.DeSerializeFrom(incremental);
    for (int i = -1; i <= 64; ++i)
    {
        map.GetInputMapping(i);
        map.GetOutputMapping(i);
        map.GetReverseInputMapping(i);
        map.GetReverseOutputMapping(i);
    }
    const CProcessorIOMap copy(map);
    if (copy != map)
        FuzzSupport::Fail("a copy of a map differs from it");
    return 0;
}
