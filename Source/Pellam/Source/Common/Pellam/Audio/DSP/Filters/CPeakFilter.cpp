/*
 * Computes the five biquad coefficients of a peaking equalizer band from frequency, bandwidth and
 * gain. GetDesignQ and GetDesignR turn bandwidth and gain into the design values q and r.
 * UpdateCoefficients reads those and the frequency p from m_values, and hands its result to
 * SetCoefficients in the biquad base.
 */
#include "Pellam/Audio/DSP/Filters/CPeakFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    namespace PeakFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            // Values are read by index, so the entries must stay in the order of the enum:
            // frequency, bandwidth, gain.
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CPeakFilter::kParamsCount] = {
                    FilterModule::MakeLogParam("Frequency", "Hz", 20.0, 22000.0, 650.0, ""),
                    FilterModule::MakeLogParam("Bandwidth", "Oct", 0.01, 5.0, 1.0, ""),
                    DataModel::Objects::CParamInfo(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB", "",
                                                   FilterModule::MakeSignedDecibelText())};
                return CModuleParamsTable(infos, CPeakFilter::kParamsCount);
            }();
            return table;
        }
    } // namespace PeakFilterModule

    CPeakFilter::CPeakFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(PeakFilterModule::GetParamsTable());
    }

    CPeakFilter::CPeakFilter(const CPeakFilter& source) : IFilter(source), TBiquadModule(source) {}

    CPeakFilter::~CPeakFilter() = default;

    IFilter* CPeakFilter::Clone() const
    {
        return new CPeakFilter(*this);
    }

    const IConstFilterProductInfo& CPeakFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Peak Filter", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    double CPeakFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        return values.GetValue(kBandwidth) * 0.5;
    }

    double CPeakFilter::GetDesignR(const Containers::IConstValueVector<double>& values)
    {
        // Half the dB makes A the square root of the linear gain. At +12 dB, A is about 1.995, and
        // as the numerator has alpha * A and the denominator alpha / A, the gain at the centre is
        // A * A, about 3.98.
        return Math::FunctionsLibrary::FromdB(0.5 * values.GetValue(kGain));
    }

    void CPeakFilter::UpdateCoefficients()
    {
        const double w = LimitDesignFrequency(m_values.p[0]);
        const double A = m_values.r[0];
        const double k = std::cos(w);
        const double alpha = std::sin(w) * m_values.q[0];
        const double a0 = 1.0 + alpha / A;
        // All five are divided by a0, and the two feedback terms go in with their signs turned. At
        // 0 dB, A is 1 and numerator and denominator match, so the band leaves the signal
        // unchanged.
        SetCoefficients((1.0 + alpha * A) / a0, -2.0 * k / a0, (1.0 - alpha * A) / a0, 2.0 * k / a0,
                        -(1.0 - alpha / A) / a0);
    }
} // namespace Pellam::Audio::DSP::Filters
