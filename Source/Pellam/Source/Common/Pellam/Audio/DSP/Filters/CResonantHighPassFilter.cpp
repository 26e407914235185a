/*
 * Supplies a second-order high-pass to TBiquadModule: the parameter table, the step from boost to
 * Q, and the coefficient formula. The constructor registers the table, GetDesignQ turns the boost
 * in dB into Q, and UpdateCoefficients builds the section from the module's current cutoff and Q.
 * The table's order and the parameter enum have to agree, because values are read by index.
 */
#include "Pellam/Audio/DSP/Filters/CResonantHighPassFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    namespace ResonantHighPassFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CResonantHighPassFilter::kParamsCount] = {
                    FilterModule::MakeLogParam("Frequency", "Hz", 20.0, 22000.0, 500.0, "Cutoff Frequency"),
                    DataModel::Objects::CParamInfo(kRealParam, -3.0, 20.0, -3.0, "Reso Boost", "dB",
                                                   "Gain at Cutoff Frequency", FilterModule::MakeSignedDecibelText())};
                return CModuleParamsTable(infos, CResonantHighPassFilter::kParamsCount);
            }();
            return table;
        }
    } // namespace ResonantHighPassFilterModule

    CResonantHighPassFilter::CResonantHighPassFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(ResonantHighPassFilterModule::GetParamsTable());
    }

    CResonantHighPassFilter::CResonantHighPassFilter(const CResonantHighPassFilter& source)
        : IFilter(source), TBiquadModule(source)
    {}

    CResonantHighPassFilter::~CResonantHighPassFilter() = default;

    IFilter* CResonantHighPassFilter::Clone() const
    {
        return new CResonantHighPassFilter(*this);
    }

    const IConstFilterProductInfo& CResonantHighPassFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "HP Filter", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    double CResonantHighPassFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        return Math::FunctionsLibrary::FromdB(values.GetValue(kResoBoost));
    }

    // The numerator b0, -2 b0, b0 sums to 0, which blocks DC, and the factor 1 + cos w gives gain
    // 1 at half the sample rate. The last two arguments are the feedback terms with their signs
    // already turned for adding. For w = π/2 and Q = 1, alpha = 0.5 and g = 2/3, so the five are
    // 1/3, -2/3, 1/3, 0 and -1/3.
    void CResonantHighPassFilter::UpdateCoefficients()
    {
        const double w = LimitDesignFrequency(m_values.p[0]);
        const double alpha = std::sin(w) / (2.0 * m_values.q[0]);
        const double g = 1.0 / (1.0 + alpha);
        const double c = std::cos(w);
        const double b0 = g * (1.0 + c) / 2.0;
        SetCoefficients(b0, -g * (1.0 + c), b0, 2.0 * c * g, (alpha - 1.0) * g);
    }
} // namespace Pellam::Audio::DSP::Filters
