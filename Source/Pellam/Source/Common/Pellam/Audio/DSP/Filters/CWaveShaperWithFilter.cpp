/*
 * Assembles a chain of shaper, low-pass and level, in that signal order, wholly in the
 * constructor. The MapAll and parameter mapping calls name no filter, so each group of them stands
 * directly after the AddFilter it belongs to, and the two must be moved together. The product and
 * process descriptions are set last, once the chain is complete.
 */
#include "Pellam/Audio/DSP/Filters/CWaveShaperWithFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CLevel.h"
#include "Pellam/Audio/DSP/Filters/CSimpleWaveShaper.h"
#include "Pellam/DataModel/CParamInfo.h"

namespace WaveShaperWithFilterModule
{
    namespace Filters = Pellam::Audio::DSP::Filters;

    const Pellam::Audio::DSP::CFilterProductInfo& GetProductInfo()
    {
        static const Pellam::Audio::DSP::CFilterProductInfo info(
            Filters::kBuiltInMaker, "Wave Shaper", "1.0", Filters::kBuiltInCopyright, "", Filters::kBuiltInNumber, "");
        return info;
    }

    // The low-pass runs at any slope but 0.
    bool IsFilterSlopeActive(double slope)
    {
        return slope != 0.0;
    }
} // namespace WaveShaperWithFilterModule

CWaveShaperWithFilter::CWaveShaperWithFilter(int channelsCount) : CFilterChain(3)
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    using Filters::CButterworthFilter;

    AddFilter(new Filters::CSimpleWaveShaper(channelsCount), 1);
    MapAll(nullptr, nullptr);

    const int filterIndex =
        AddFilter(new Filters::CButterworthLowPassFilter(CButterworthFilter::Create{channelsCount, 4}), 1);
    // The bypass hangs on the published slope parameter: the predicate answers false at 0, which
    // takes the low-pass out of the path.
    SetBypassParam(MapRenamedInputParam(CButterworthFilter::kSlope, "Filter ", nullptr, nullptr),
                   &WaveShaperWithFilterModule::IsFilterSlopeActive);
    // A copy of the low-pass's own cut-off description, so that a new name can be set while the
    // range and default stay as the filter declares them.
    Pellam::DataModel::Objects::CParamInfo cutoff(
        GetItem(filterIndex).GetFilter()->GetParamsInfo().GetItem(CButterworthFilter::kFrequency));
    cutoff.SetName("Filter Cutoff");
    MapInputParam(CButterworthFilter::kFrequency, &cutoff);

    AddFilter(new Filters::CLevel(channelsCount), 1);
    MapAll("Out ", nullptr);

    SetProductInfo(WaveShaperWithFilterModule::GetProductInfo());
    SetProcessInfo(Pellam::Audio::DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount));
}

CWaveShaperWithFilter::~CWaveShaperWithFilter() = default;
