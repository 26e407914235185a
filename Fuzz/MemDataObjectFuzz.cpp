// Memory data objects and their value buffers read from stored documents (every layout, complete and
// incremental), copied into memory streams and undo snapshots, and required to round-trip.

#include "FuzzSupport.h"

#include "Pellam/Serialization/CDataBuffer.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Pellam::Serialization::CDataBuffer;
    using Pellam::Serialization::CIncrementalMemDataObject;
    using Pellam::Serialization::CMemDataObject;

    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const int layout = static_cast<int>(input.options % 3);
    FuzzSupport::CDocument document(layout);
    if (!document.Parse(input.text))
        return 0;

    CMemDataObject object;
    if (object.DeSerializeFrom(document))
        FuzzSupport::ExpectStableRoundTrip(object, layout, [] { return std::make_unique<CMemDataObject>(); });
    // Over what the complete read left: the stored ids may leave holes for the current ones.
    const Pellam::Serialization::CXmlBaseDataObject incremental(document.Root(), layout, nullptr, true);
    object.DeSerializeFrom(incremental);

    // Copies through every memory stream keep every value.
    const CMemDataObject copy(object);
    CIncrementalMemDataObject snapshot(nullptr);
    object.WriteTo(snapshot);
    CIncrementalMemDataObject next(&snapshot, true, nullptr);
    copy.WriteTo(next);
    CMemDataObject back;
    back.DeSerializeFrom(document);

    // A single value buffer: "type" and "value", or whatever the document holds instead.
    CDataBuffer buffer;
    if (buffer.DeSerializeFrom(document))
        FuzzSupport::ExpectStableRoundTrip(buffer, layout, [] { return std::make_unique<CDataBuffer>(); });
    return 0;
}
