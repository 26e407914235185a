/*
 * Runs the Butterworth all-pass base with its order limit set to 100, adding just a clone of its
 * own type and a product description. Parameters, channel handling and the processing itself come
 * from the base, so changes there also reach this filter.
 */
#include "Pellam/Audio/DSP/Filters/CPhaseShifter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"

CPhaseShifter::CPhaseShifter(int channelsCount) : CButterworthAllPassFilter(Create{channelsCount, 100}) {}

CPhaseShifter::CPhaseShifter(const CPhaseShifter& source) : IFilter(source), CButterworthAllPassFilter(source) {}

CPhaseShifter::~CPhaseShifter() = default;

Pellam::Audio::DSP::IFilter* CPhaseShifter::Clone() const
{
    return new CPhaseShifter(*this);
}

const Pellam::Audio::DSP::IConstFilterProductInfo& CPhaseShifter::GetProductInfo() const
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    static const Pellam::Audio::DSP::CFilterProductInfo info(
        Filters::kBuiltInMaker, "Phase Shifter", "1.0", Filters::kBuiltInCopyright, "", Filters::kBuiltInNumber, "");
    return info;
}
