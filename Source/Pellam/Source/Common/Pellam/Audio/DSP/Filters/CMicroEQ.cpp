/*
 * Builds a chain of peak, gain and peak in the constructor and gives each stage one percent knob
 * that drives its dB gain. The helpers in MicroEQModule prepare the shared product record, the
 * knob descriptions and the creation records of the stages. All wiring happens once, in the
 * constructor, and processing is left to the base chain. The order of calls there matters, because
 * the calls that set or map a stage's parameter do not name the stage.
 */
#include "Pellam/Audio/DSP/Filters/CMicroEQ.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CPeakFilter.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <memory>

namespace MicroEQModule
{
    namespace Filters = Pellam::Audio::DSP::Filters;

    // Every knob's percent times this is the dB its stage receives.
    constexpr double kdBPerPercent = 0.15;

    const Pellam::Audio::DSP::CFilterProductInfo& GetProductInfo()
    {
        static const Pellam::Audio::DSP::CFilterProductInfo info(
            Filters::kBuiltInMaker, "Micro EQ", "1.0", Filters::kBuiltInCopyright, "", Filters::kBuiltInNumber, "");
        return info;
    }

    // release() gives up the unique_ptr's hold on the formatter, so it is not deleted here and is
    // left to the parameter info.
    Pellam::DataModel::Objects::CParamInfo MakePercentParam(const char* name)
    {
        return Pellam::DataModel::Objects::CParamInfo(
            Filters::kRealParam, -100.0, 100.0, 0.0, name, "%", "",
            std::make_unique<Pellam::DataModel::Objects::CParamValueToText>("%+.0f", false, "{value}").release());
    }

    Filters::CBiquadFilter::Create PeakRecord(int channelsCount)
    {
        Filters::CBiquadFilter::Create create;
        create.channelsCount = channelsCount;
        return create;
    }

    Filters::CGain::Create GainRecord(int channelsCount)
    {
        Filters::CGain::Create create;
        create.channelsCount = channelsCount;
        create.minGain = -13.0;
        create.maxGain = 13.0;
        create.format = "%+.2f";
        return create;
    }
} // namespace MicroEQModule

CMicroEQ::CMicroEQ(int channelsCount) : CFilterChain(3)
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    using Filters::CPeakFilter;

    SetProductInfo(MicroEQModule::GetProductInfo());
    SetProcessInfo(Pellam::Audio::DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount));

    // The held values go to the peaks as they stand, also where they lie beyond the peak's published range.
    AddFilter(new CPeakFilter(MicroEQModule::PeakRecord(channelsCount)), 1);
    const int bass = AddInputParam(MicroEQModule::MakePercentParam("Bass"));
    // Neither this call nor the mapping below names a stage, so both must follow the AddFilter
    // they belong to and precede the next one.
    SetFilterParamValue(CPeakFilter::kFrequency, 34.0);
    SetFilterParamValue(CPeakFilter::kBandwidth, 5.34);
    SetInputParamMapping(CPeakFilter::kGain, bass, MicroEQModule::kdBPerPercent, 0.0);

    // The knobs are added as Bass, Gain, Treble to agree with kBass, kGain and kTreble.
    const int gain = AddInputParam(MicroEQModule::MakePercentParam("Gain"));
    AddFilter(new Filters::CGain(MicroEQModule::GainRecord(channelsCount)), 1);
    SetInputParamMapping(Filters::CGain::kGain, gain, MicroEQModule::kdBPerPercent, 0.0);

    AddFilter(new CPeakFilter(MicroEQModule::PeakRecord(channelsCount)), 1);
    const int treble = AddInputParam(MicroEQModule::MakePercentParam("Treble"));
    SetFilterParamValue(CPeakFilter::kFrequency, 9500.0);
    SetFilterParamValue(CPeakFilter::kBandwidth, 10.0);
    // A knob at +40 % gives 40 * 0.15 = 6 dB.
    SetInputParamMapping(CPeakFilter::kGain, treble, MicroEQModule::kdBPerPercent, 0.0);
}

CMicroEQ::~CMicroEQ() = default;

Pellam::Audio::DSP::IFilter* CMicroEQ::Clone() const
{
    // The input count alone is enough, since the constructor declares as many outputs as inputs.
    return new CMicroEQ(GetProcessInfo().GetInputsInfo().GetCount());
}
