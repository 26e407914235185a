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

    CResonantHighPassFilter::CResonantHighPassFilter(const Create& create) : CBiquadFilter(create)
    {
        SetInputParamsInfo(ResonantHighPassFilterModule::GetParamsTable());
    }

    CResonantHighPassFilter::CResonantHighPassFilter(const CResonantHighPassFilter& source)
        : IFilter(source), CBiquadFilter(source), m_values(source.m_values)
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

    void CResonantHighPassFilter::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level < 1 || values.GetCount() < kParamsCount)
            return;
        m_values.Set(level, values.GetValue(kFrequency) * 6.283185307179586 * m_inverseSampleRate,
                     Math::FunctionsLibrary::FromdB(values.GetValue(kResoBoost)));
    }

    void CResonantHighPassFilter::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || values.GetCount() < kParamsCount)
            return;
        m_values.Set(0, values.GetValue(kFrequency) * 6.283185307179586 * m_inverseSampleRate,
                     Math::FunctionsLibrary::FromdB(values.GetValue(kResoBoost)));
        UpdateCoefficients();
    }

    void CResonantHighPassFilter::CoreProcess(const CProcessContext& context)
    {
        ProcessBlock(*this, context);
    }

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
