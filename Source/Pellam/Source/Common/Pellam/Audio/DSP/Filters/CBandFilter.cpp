/*
 * Gives the band-pass module its parameter table, product record and half-bandwidth design value.
 * The biquad base reads the parameters by the indices of the class's enum, so the table's entries
 * must stay in that order. The coefficients themselves are computed in the header's
 * UpdateCoefficients.
 */
#include "Pellam/Audio/DSP/Filters/CBandFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    namespace BandFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            // Built on the first call and shared by all instances afterwards.
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CBandFilter::kParamsCount] = {
                    FilterModule::MakeLogParam("Frequency", "Hz", 20.0, 22000.0, 650.0, ""),
                    FilterModule::MakeLogParam("Bandwidth", "Oct", 0.01, 5.0, 1.0, "")};
                return CModuleParamsTable(infos, CBandFilter::kParamsCount);
            }();
            return table;
        }
    } // namespace BandFilterModule

    CBandFilter::CBandFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(BandFilterModule::GetParamsTable());
    }

    // IFilter is a virtual base, so the most derived class has to copy it itself; otherwise it
    // would be default-constructed.
    CBandFilter::CBandFilter(const CBandFilter& source) : IFilter(source), TBiquadModule(source) {}

    CBandFilter::~CBandFilter() = default;

    IFilter* CBandFilter::Clone() const
    {
        return new CBandFilter(*this);
    }

    const IConstFilterProductInfo& CBandFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "BP Filter", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    double CBandFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        // With bandwidth as 1 / Q, half of it is the 1 / (2Q) that multiplies sin(w) in alpha: a
        // bandwidth of 1 gives 0.5.
        return values.GetValue(kBandwidth) * 0.5;
    }
} // namespace Pellam::Audio::DSP::Filters
