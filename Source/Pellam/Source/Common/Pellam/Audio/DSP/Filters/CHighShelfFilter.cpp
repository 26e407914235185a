#include "Pellam/Audio/DSP/Filters/CHighShelfFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    namespace HighShelfFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CHighShelfFilter::kParamsCount] = {
                    FilterModule::MakeLogParam("Frequency", "Hz", 10.0, 22000.0, 500.0, ""),
                    DataModel::Objects::CParamInfo(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB", "",
                                                   FilterModule::MakeSignedDecibelText())};
                return CModuleParamsTable(infos, CHighShelfFilter::kParamsCount);
            }();
            return table;
        }
    } // namespace HighShelfFilterModule

    CHighShelfFilter::CHighShelfFilter(const Create& create) : CBiquadFilter(create)
    {
        SetInputParamsInfo(HighShelfFilterModule::GetParamsTable());
    }

    CHighShelfFilter::CHighShelfFilter(const CHighShelfFilter& source)
        : IFilter(source), CBiquadFilter(source), m_values(source.m_values)
    {}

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

    void CHighShelfFilter::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level < 1 || values.GetCount() < kParamsCount)
            return;
        m_values.Set(level, values.GetValue(kFrequency) * 6.283185307179586 * m_inverseSampleRate,
                     Math::FunctionsLibrary::FromdB(values.GetValue(kGain) * 0.25));
    }

    void CHighShelfFilter::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || values.GetCount() < kParamsCount)
            return;
        m_values.Set(0, values.GetValue(kFrequency) * 6.283185307179586 * m_inverseSampleRate,
                     Math::FunctionsLibrary::FromdB(values.GetValue(kGain) * 0.25));
        UpdateCoefficients();
    }

    void CHighShelfFilter::CoreProcess(const CProcessContext& context)
    {
        ProcessBlock(*this, context);
    }

    void CHighShelfFilter::UpdateCoefficients()
    {
        const double w = LimitDesignFrequency(m_values.p[0]);
        const double A = m_values.q[0];
        const double S = A * A;
        const double k = 1.4142135623730951 * A;
        const double c = std::cos(w);
        const double s = std::sin(w);
        const double a0 = (S + 1.0) - (S - 1.0) * c + k * s;
        SetCoefficients(S * ((S + 1.0) + (S - 1.0) * c + k * s) / a0, -2.0 * S * ((S - 1.0) + (S + 1.0) * c) / a0,
                        S * ((S + 1.0) + (S - 1.0) * c - k * s) / a0, -2.0 * ((S - 1.0) - (S + 1.0) * c) / a0,
                        (k * s - ((S + 1.0) - (S - 1.0) * c)) / a0);
    }
} // namespace Pellam::Audio::DSP::Filters
