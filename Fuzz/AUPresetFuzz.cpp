// ".aupreset" files and the state records of hosted Audio Units, of any content, handed to a unit of the host test
// units: what the unit took must save, and the saved form be taken again. Between inputs the unit goes back to the
// state it was made with.
//
// Options byte: bit 0 clear, the rest of the input is a preset file loaded from disk; set, it is the "chunk" of a
// slot's state record for the unit (the other attributes those the unit wrote).

#include "FuzzSupport.h"

#include "Pellam/Audio/AUHost/CAUComponentInfo.h"
#include "Pellam/Audio/AUHost/CAUPluginAdapter.h"
#include "Pellam/Audio/AUHost/CAUPresetFile.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/CoreFoundation/CFPropertyList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AUPresetFuzz
{
    namespace AU = Pellam::Platform::AudioUnit;
    using Pellam::Serialization::CMemDataObject;

    struct CUnit
    {
        CUnit() : file("in.aupreset"), saved("saved.aupreset")
        {
            AU::AudioComponentRegistryAddFolder(AU_HOST_UNITS_FOLDER);
            const AU::AudioComponentDescription description = {AU::FourCC("aufx"), AU::FourCC("Test"),
                                                               AU::FourCC("Pelm"), 0, 0};
            adapter.reset(Pellam::Audio::AUHost::CreateAUPlugin(description));
            if (adapter == nullptr)
                FuzzSupport::Fail("the test unit cannot be made");
            // Lower than the default, so that the search is not slowed by lists written out a million objects long.
            Pellam::Platform::CoreFoundation::CFPropertyListSetMaxObjects(20000);
            if (!adapter->SerializeTo(initial))
                FuzzSupport::Fail("the unit's state cannot be saved");
        }

        FuzzSupport::CScratchFile file;
        FuzzSupport::CScratchFile saved;
        std::unique_ptr<Pellam::Audio::AUHost::CAUPluginAdapter> adapter;
        CMemDataObject initial;
    };
} // namespace AUPresetFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static AUPresetFuzz::CUnit unit;
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    if ((input.options & 1u) == 0)
    {
        Pellam::Audio::AUHost::CAUPresetFile preset(unit.adapter->GetUnit());
        if (preset.Load(unit.file.Write(input.text.data(), input.text.size()).c_str()))
        {
            const std::string& again = unit.saved.Write("", 0);
            if (!preset.Save(again.c_str()))
                FuzzSupport::Fail("a preset that was taken does not save");
            if (!preset.Load(again.c_str()))
                FuzzSupport::Fail("a saved preset is not taken again");
        }
    }
    else
    {
        AUPresetFuzz::CMemDataObject record(unit.initial);
        record.WriteBytes("chunk", input.text.data(), static_cast<std::int32_t>(input.text.size()));
        if (unit.adapter->DeSerializeFrom(record))
        {
            AUPresetFuzz::CMemDataObject written;
            if (!unit.adapter->SerializeTo(written))
                FuzzSupport::Fail("a state that was taken does not save");
            if (!unit.adapter->DeSerializeFrom(written))
                FuzzSupport::Fail("a saved state is not taken again");
        }
    }
    unit.adapter->DeSerializeFrom(unit.initial);
    return 0;
}
