/*
 * Turns type, frequency and resonance into the coefficients of one biquad section plus a separate
 * output gain, and runs blocks through both. The design values arrive in three slots of m_values:
 * p holds the angular frequency, q the resonance and r the type, the last two supplied by
 * GetDesignQ and GetDesignR. UpdateCoefficients must have run for the current values before a
 * block is processed, because ProcessPlain only reads the section and m_outputGain.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleMultiModeFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace MultiModeFilterModule
    {
        // The table is built on the first call and shared by all instances. Its rows must stay in
        // the order of kType, kFrequency and kResonance, because values are fetched by those
        // indices.
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                const CParamInfo infos[CSimpleMultiModeFilter::kParamsCount] = {
                    CParamInfo(kIntegerParam, 0.0, 3.0, 0.0, "Type", "", "",
                               std::make_unique<DataModel::Objects::CEnumToText>("LP;HP;BP;Notch", 0).release()),
                    FilterModule::MakeLogParam("Freq", "Hz", 20.0, 22000.0, 1000.0, ""),
                    CParamInfo(
                        kRealParam, 0.0, 100.0, 50.0, "Resonance", "%", "",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release())};
                return CModuleParamsTable(infos, CSimpleMultiModeFilter::kParamsCount);
            }();
            return table;
        }

        enum EMode
        {
            kLowPass = 0,
            kHighPass = 1,
            kBandPass = 2,
            kNotch = 3
        };
    } // namespace MultiModeFilterModule

    CSimpleMultiModeFilter::CSimpleMultiModeFilter(const Create& create) : TBiquadModule(create)
    {
        SetInputParamsInfo(MultiModeFilterModule::GetParamsTable());
    }

    // IFilter is a virtual base, so this most derived constructor has to pass the source to it
    // itself; otherwise the base would be default-constructed.
    CSimpleMultiModeFilter::CSimpleMultiModeFilter(const CSimpleMultiModeFilter& source)
        : IFilter(source), TBiquadModule(source), m_outputGain(source.m_outputGain)
    {}

    CSimpleMultiModeFilter::~CSimpleMultiModeFilter() = default;

    IFilter* CSimpleMultiModeFilter::Clone() const
    {
        return new CSimpleMultiModeFilter(*this);
    }

    const IConstFilterProductInfo& CSimpleMultiModeFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Filter", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    double CSimpleMultiModeFilter::GetDesignQ(const Containers::IConstValueVector<double>& values)
    {
        return values.GetValue(kResonance) * 0.01;
    }

    double CSimpleMultiModeFilter::GetDesignR(const Containers::IConstValueVector<double>& values)
    {
        // The value is handed on unrounded so that it can ramp; UpdateCoefficients turns it into a
        // mode.
        return values.GetValue(kType);
    }

    void CSimpleMultiModeFilter::ProcessPlain(const CPlainChannels& channels)
    {
        Algorithm::BiquadFilterProc& section = GetSection();
        // Bounded by both the block's channels and the section's memories, so neither is indexed
        // past its end.
        const int count = std::min(channels.count, section.m_memories.GetCount());
        const double gain = m_outputGain;
        for (int c = 0; c < count; ++c)
        {
            float* output = channels.out[c];
            section.ProcessChannelTo(
                c, channels.in[c],
                [output, gain](int i, double y) { output[i] = FlushFloat(static_cast<float>(y * gain)); },
                channels.samplesCount);
        }
    }

    void CSimpleMultiModeFilter::UpdateCoefficients()
    {
        using namespace MultiModeFilterModule;
        const double w = LimitDesignFrequency(m_values.p[0]);
        const double s = std::sin(w);
        const double k = std::cos(w);
        // A resonance ramped or set past its range stays inside it: the square root and the power need 0 to 1.
        const double r = std::clamp(m_values.q[0], 0.0, 1.0);
        double alpha = 0.0;
        switch (ToIntegerParam(m_values.r[0], kLowPass, kNotch))
        {
        case kLowPass:
        case kHighPass: {
            // Q grows exponentially from 10^-0.15, about 0.71, at r = 0 to 10 at r = 1. The output
            // gain falls with it from about 1 to about 0.27, which offsets part of the resonant
            // peak.
            const double Q = std::pow(10.0, 1.15 * r - 0.15);
            m_outputGain = 1.0 / std::sqrt(1.4142135623730951 * Q);
            alpha = s / (2.0 * Q);
            const double d = 1.0 / (1.0 + alpha);
            const bool low = ToIntegerParam(m_values.r[0], kLowPass, kNotch) == kLowPass;
            const double b = low ? (1.0 - k) : (1.0 + k);
            // The last two arguments are feedback terms that are added, hence their signs. With
            // them the low-pass has a gain of exactly 1 at zero frequency, while the negated
            // middle term makes the high-pass cancel there.
            SetCoefficients(b / 2.0 * d, (low ? b : -b) * d, b / 2.0 * d, 2.0 * k * d, -(1.0 - alpha) * d);
            break;
        }
        case kBandPass: {
            // The gain rises from 1 to about 3.16 as the band narrows. The factor of s in alpha
            // falls from 2 to 0.04, a Q of 0.25 up to 12.5; it must not reach 0, where the poles
            // would lie on the unit circle.
            m_outputGain = std::pow(10.0, 0.5 * r);
            alpha = (2.0 - 1.96 * std::sqrt(r)) * s;
            const double d = 1.0 / (1.0 + alpha);
            SetCoefficients(alpha * d, 0.0, -alpha * d, 2.0 * k * d, -(1.0 - alpha) * d);
            break;
        }
        default: {
            m_outputGain = 1.0;
            // The notch is twice as wide as the band-pass at the same resonance: the factor runs
            // from 4 down to 0.08, a Q of 0.125 up to 6.25.
            alpha = (4.0 - 3.92 * std::sqrt(r)) * s;
            const double d = 1.0 / (1.0 + alpha);
            SetCoefficients(d, -2.0 * k * d, d, 2.0 * k * d, -(1.0 - alpha) * d);
            break;
        }
        }
    }
} // namespace Pellam::Audio::DSP::Filters
