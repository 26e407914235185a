// MIDI controller assignments (input and output records of every version) and the MIDI routing table, read from
// stored documents completely and incrementally; what is read must round-trip.

#include "FuzzSupport.h"

#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/MIDI/CMIDIRoutingTable.h"

#include <cstdint>
#include <memory>

namespace MIDISettingsFuzz
{
    template <class T> void Check(const FuzzSupport::CDocument& document, int layout)
    {
        T object;
        if (object.DeSerializeFrom(document))
            FuzzSupport::ExpectStableRoundTrip(object, layout, [] { return std::make_unique<T>(); });
        const Pellam::Serialization::CXmlBaseDataObject incremental(document.Root(), layout, nullptr, true);
        object.DeSerializeFrom(incremental);
        FuzzSupport::Written(object, layout);
    }
} // namespace MIDISettingsFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const int layout = static_cast<int>(input.options % 3);
    FuzzSupport::CDocument document(layout);
    if (!document.Parse(input.text))
        return 0;
    MIDISettingsFuzz::Check<Pellam::Audio::Plugin::CMIDICCSetting>(document, layout);
    MIDISettingsFuzz::Check<Pellam::Audio::Plugin::CInputMIDICCSetting>(document, layout);
    MIDISettingsFuzz::Check<Pellam::Audio::MIDI::CMIDIRoutingTable>(document, layout);
    return 0;
}
