/*
 * Supplies what sets this shelf apart from other biquad modules: the shared shelf parameter table,
 * its product data, a design Q derived from the gain and the choice of shelf coefficients. Sample
 * processing and state are left to TBiquadModule.
 */
#include "Pellam/Audio/DSP/Filters/CHighShelfFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"

namespace Pellam::Audio::DSP::Filters
{
    CHighShelfFilter::CHighShelfFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(FilterModule::GetShelfParamsTable());
    }

    // The virtual base IFilter is initialised here because a most derived class constructs it
    // itself.
    CHighShelfFilter::CHighShelfFilter(const CHighShelfFilter& source) : IFilter(source), TBiquadModule(source) {}

    CHighShelfFilter::~CHighShelfFilter() = default;

    IFilter* CHighShelfFilter::Clone() const
    {
        return new CHighShelfFilter(*this);
    }

    const IConstFilterProductInfo& CHighShelfFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "High Shelf Filter", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    double CHighShelfFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        // A quarter of the dB value is the fourth root of the linear gain: +12 dB gives 3 dB, a Q
        // of about 1.41, while 0 dB gives exactly 1 and -12 dB about 0.71.
        return Math::FunctionsLibrary::FromdB(values.GetValue(kGain) * 0.25);
    }

    void CHighShelfFilter::UpdateCoefficients()
    {
        SetShelfCoefficients(false);
    }
} // namespace Pellam::Audio::DSP::Filters
