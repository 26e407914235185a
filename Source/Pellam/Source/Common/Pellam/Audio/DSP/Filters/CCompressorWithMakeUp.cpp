/*
 * Builds a two-stage chain in which the compressor feeds a gain whose range starts at 0 dB. The
 * constructor adds and maps one stage at a time, then sets the product record and a process info
 * with equal input and output counts.
 */
#include "Pellam/Audio/DSP/Filters/CCompressorWithMakeUp.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CSimpleCompressor.h"

namespace CompressorWithMakeUpModule
{
    namespace Filters = Pellam::Audio::DSP::Filters;

    const Pellam::Audio::DSP::CFilterProductInfo& GetProductInfo()
    {
        static const Pellam::Audio::DSP::CFilterProductInfo info(
            Filters::kBuiltInMaker, "Compressor", "1.0", Filters::kBuiltInCopyright, "", Filters::kBuiltInNumber, "");
        return info;
    }

    // The make-up only raises the level.
    Filters::CGain::Create MakeUpRecord(int channelsCount)
    {
        Filters::CGain::Create create;
        create.channelsCount = channelsCount;
        create.minGain = 0.0;
        create.maxGain = 40.0;
        // The sign is always printed, so a make-up of 6 dB reads "+6.0".
        create.format = "%+.1f";
        return create;
    }
} // namespace CompressorWithMakeUpModule

CCompressorWithMakeUp::CCompressorWithMakeUp(int channelsCount) : CFilterChain(2)
{
    namespace Filters = Pellam::Audio::DSP::Filters;

    AddFilter(new Filters::CSimpleCompressor(channelsCount), 1);
    // Each MapAll follows the AddFilter it belongs to: this one keeps the compressor's names, the
    // later one puts "Makeup " before the gain's.
    MapAll(nullptr, nullptr);
    AddFilter(new Filters::CGain(CompressorWithMakeUpModule::MakeUpRecord(channelsCount)), 1);
    MapAll("Makeup ", nullptr);

    SetProductInfo(CompressorWithMakeUpModule::GetProductInfo());
    SetProcessInfo(Pellam::Audio::DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount));
}

CCompressorWithMakeUp::~CCompressorWithMakeUp() = default;
