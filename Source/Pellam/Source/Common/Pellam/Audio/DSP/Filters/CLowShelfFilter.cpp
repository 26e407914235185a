/*
 * Supplies the low shelf's parameters, product data and design value to the shared biquad module.
 * GetDesignQ turns the gain into q, and UpdateCoefficients leaves the actual formula to the shared
 * shelf code.
 */
#include "Pellam/Audio/DSP/Filters/CLowShelfFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"

namespace Pellam::Audio::DSP::Filters
{
    CLowShelfFilter::CLowShelfFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(FilterModule::GetShelfParamsTable());
    }

    CLowShelfFilter::CLowShelfFilter(const CLowShelfFilter& source) : IFilter(source), TBiquadModule(source) {}

    CLowShelfFilter::~CLowShelfFilter() = default;

    IFilter* CLowShelfFilter::Clone() const
    {
        return new CLowShelfFilter(*this);
    }

    const IConstFilterProductInfo& CLowShelfFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Low Shelf Filter", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    // A gain of 12 dB becomes 3 dB, a factor of about 1.41; 0 dB gives 1 and -12 dB about 0.71.
    // The result stays positive, which ramping by factors needs.
    double CLowShelfFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        return Math::FunctionsLibrary::FromdB(values.GetValue(kGain) * 0.25);
    }

    void CLowShelfFilter::UpdateCoefficients()
    {
        SetShelfCoefficients(true);
    }
} // namespace Pellam::Audio::DSP::Filters
