/*
 * Supplies a second-order low-pass to TBiquadModule, which holds the ramped cutoff and Q that
 * UpdateCoefficients reads. The constructor registers the parameter table, and GetDesignQ picks
 * the boost out of the values by its index there. A new parameter therefore needs its enum entry
 * and its table row at the same place.
 */
#include "Pellam/Audio/DSP/Filters/CResonantLowPassFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    namespace ResonantLowPassFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CResonantLowPassFilter::kParamsCount] = {
                    FilterModule::MakeLogParam("Frequency", "Hz", 20.0, 22000.0, 2000.0, "Cutoff Frequency"),
                    DataModel::Objects::CParamInfo(kRealParam, -3.0, 20.0, -3.0, "Reso Boost", "dB",
                                                   "Gain at Cutoff Frequency", FilterModule::MakeSignedDecibelText())};
                return CModuleParamsTable(infos, CResonantLowPassFilter::kParamsCount);
            }();
            return table;
        }
    } // namespace ResonantLowPassFilterModule

    CResonantLowPassFilter::CResonantLowPassFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(ResonantLowPassFilterModule::GetParamsTable());
    }

    CResonantLowPassFilter::CResonantLowPassFilter(const CResonantLowPassFilter& source)
        : IFilter(source), TBiquadModule(source)
    {}

    CResonantLowPassFilter::~CResonantLowPassFilter() = default;

    IFilter* CResonantLowPassFilter::Clone() const
    {
        return new CResonantLowPassFilter(*this);
    }

    const IConstFilterProductInfo& CResonantLowPassFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "LP Filter", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    double CResonantLowPassFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        // The conversion from dB gives a Q above 0 for every finite boost, which the division by Q
        // in UpdateCoefficients relies on: -3 dB gives about 0.708, 0 dB gives 1 and 20 dB gives
        // 10.
        return Math::FunctionsLibrary::FromdB(values.GetValue(kResoBoost));
    }

    // The numerator b1/2, b1, b1/2 cancels at half the sample rate, and its factor 1 - cos w gives
    // gain 1 at DC. For w = π/3 and Q = 1, alpha = 0.433 and g = 0.698, so b1 = 0.349 and the
    // feedback terms are 0.698 and -0.396; at DC that is 0.698 / (1 - 0.698 + 0.396) = 1.
    void CResonantLowPassFilter::UpdateCoefficients()
    {
        const double w = LimitDesignFrequency(m_values.p[0]);
        const double alpha = std::sin(w) / (2.0 * m_values.q[0]);
        const double g = 1.0 / (1.0 + alpha);
        const double c = std::cos(w);
        const double b1 = g * (1.0 - c);
        SetCoefficients(b1 / 2.0, b1, b1 / 2.0, 2.0 * c * g, (alpha - 1.0) * g);
    }
} // namespace Pellam::Audio::DSP::Filters
