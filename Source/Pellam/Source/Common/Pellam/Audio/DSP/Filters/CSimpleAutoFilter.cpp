/*
 * Sweeps one second-order section per channel with a sine oscillator, redesigning the section for
 * every sample. GetScales gives the factors that bring parameters into the units of the records,
 * UpdateSettings derives from record 0 what stays fixed between parameter changes, and
 * ProcessFrame combines both with the oscillators. InitChannels has to size the channels and fill
 * their sine tables before frames are run. Clones copy the channels whole, filter memories
 * included.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleAutoFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace SweepFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                CParamInfo type(kIntegerParam, 0.0, 3.0, 0.0, "Type", "", "",
                                std::make_unique<DataModel::Objects::CEnumToText>("LP;HP;BP;Notch", 0).release());
                // "1.5 kHz", "440 Hz": three significant digits with a multiplier.
                auto freqText = std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", true, "{value}");
                freqText->SetSignificantDigits(3);
                freqText->SetDropTrailingZeros(true);
                freqText->SetAddSpaceAfterValue(true);
                // freqText stays owned by its unique_ptr and is destroyed when the lambda ends, so
                // the parameter is given a clone, not the pointer itself.
                CParamInfo freq(
                    kRealParam, 20.0, 10000.0, 1000.0, "Freq", "Hz", "", freqText->Clone(),
                    std::make_unique<DataModel::Objects::CLogPositionMapper>(kRealParam, 20.0, 10000.0).release());
                // The rows follow the parameter enum, as do the factors in GetScales; moving one
                // means moving all three. The default rate is the float nearest to 0.4 widened to
                // double, about 0.400000006, which does not compare equal to a plain 0.4.
                const CParamInfo infos[CSimpleAutoFilter::kParamsCount] = {
                    type,
                    freq,
                    LFOModule::MakePercentParam("Resonance", 50.0),
                    LFOModule::MakeDepthParam(),
                    LFOModule::MakeRateParam(static_cast<double>(0.4f)),
                    LFOModule::MakeSyncRateParam(),
                    LFOModule::MakePercentParam("Spread", 0.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleAutoFilter::kParamsCount);
            }();
            return table;
        }
    } // namespace SweepFilterModule

    CSimpleAutoFilter::CSimpleAutoFilter(const Config& config)
        : TLFOModule(config, SweepFilterModule::GetParamsTable(), true)
    {}

    CSimpleAutoFilter::CSimpleAutoFilter(const CSimpleAutoFilter& source)
        : IFilter(source), TLFOModule(source), m_channels(source.m_channels), m_filterType(source.m_filterType),
          m_shapeFactor(source.m_shapeFactor), m_outputGain(source.m_outputGain)
    {}

    CSimpleAutoFilter::~CSimpleAutoFilter() = default;

    IFilter* CSimpleAutoFilter::Clone() const
    {
        return new CSimpleAutoFilter(*this);
    }

    const IConstFilterProductInfo& CSimpleAutoFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Sweep Filter", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    int CSimpleAutoFilter::GetTailSize() const
    {
        return 0;
    }

    std::array<double, CSimpleAutoFilter::kParamsCount> CSimpleAutoFilter::GetScales() const
    {
        // With these factors 1000 Hz at 48 kHz becomes 0.1309 radians per sample, and a Dephase of
        // 25 % becomes -0.25. The sample rate is a divisor here, so it must be set first.
        return {1.0, 6.283185307179586 / m_sampleRate, 0.01, 0.01, 1.0, 1.0, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimpleAutoFilter::UpdateSettings()
    {
        const double* record = m_records.m_values[0];
        // Clamping before the cast keeps the result within the four types, and adding 0.5 rounds
        // to the nearest: 1.4 gives 1 and 2.6 gives 3.
        m_filterType = static_cast<int>(std::clamp(record[kType], 0.0, 3.0) + 0.5);

        const int count = static_cast<int>(m_channels.size());
        if (count > 0)
        {
            const double sync = record[kSync];
            double settings[2] = {
                LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond),
                0.0};
            // Neighbouring channels lie Spread / count apart: two channels at full spread get
            // offsets -0.25 and +0.25, four get -0.125, 0.125, 0.375 and 0.625. Dephase is
            // multiplied by the sync value, so it has no effect while sync is 0. The count is a
            // divisor, hence the test for an empty list above.
            const double step = (1.0 / count) * record[kSpread];
            const double shift = sync * record[kDephase];
            for (int i = 0; i < count; ++i)
            {
                settings[1] = (static_cast<float>(i) - 0.5) * step + shift;
                m_channels[i].lfo.SetFrequency(settings, m_sampleRate);
            }
        }

        // Resonances beyond the range act as its ends: above 100 % the band filters would turn unstable.
        const double r = std::clamp(record[kResonance], 0.0, 1.0);
        const double gain = record[kGain];
        // Band-pass k falls from 2 to 0.04 as r rises, while the gain grows up to 10^0.5 = 3.16 to
        // make up for the narrower band. Notch k falls from 4 to 0.08 with the gain unchanged.
        // Low-pass and high-pass share the default: Q runs from 0.708 to 10, and dividing by
        // sqrt(Q √2) leaves the gain near 1 at r = 0 and lowers it to 0.266 at r = 1.
        switch (m_filterType)
        {
        case kBandPass:
            m_shapeFactor = 2.0 - 1.96 * std::sqrt(r);
            m_outputGain = gain * std::pow(10.0, r * 0.5);
            break;
        case kNotch:
            m_shapeFactor = 4.0 - 3.92 * std::sqrt(r);
            m_outputGain = gain;
            break;
        default:
            m_shapeFactor = std::pow(10.0, r * 1.15 - 0.15);
            m_outputGain = gain / std::sqrt(m_shapeFactor * 1.4142135623730951);
            break;
        }
    }

    void CSimpleAutoFilter::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double angularFrequency = record[kFreq];
        const double depth = record[kDepth];
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        const double shape = m_shapeFactor;
        const double outputGain = m_outputGain;
        const int type = m_filterType;
        const int count = static_cast<int>(m_channels.size());
        SChannel* channels = m_channels.data();
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = channels[i];
            const double m = channel.lfo.GetValueAt(channel.lfo.NextPosition(correction)) * depth;
            // The lower half of the swing lowers the frequency down to 0, the upper half raises it up to twice
            // the base.
            const double factor = m < 0.0 ? std::sqrt(std::max(m + 1.0, 0.0)) : m * m + 1.0;
            // For example, m = -0.75 halves the frequency, m = 0.5 raises it by a quarter and m =
            // 1 doubles it. The upper limit is about 6875 Hz at 48 kHz, so a higher base stays
            // pinned there until the swing brings it below.
            const double w = std::clamp(factor * angularFrequency, 0.0, kMaxAngularFrequency);
            const double sine = std::sin(w);
            const double cosine = std::cos(w);

            double* c = channel.coefficients;
            double alpha;
            double a0;
            switch (type)
            {
            case kHighPass:
                alpha = sine / (2.0 * shape);
                a0 = 1.0 + alpha;
                c[0] = (1.0 + cosine) / 2.0 / a0;
                c[1] = -(1.0 + cosine) / a0;
                c[2] = c[0];
                break;
            case kBandPass:
                alpha = shape * sine;
                a0 = 1.0 + alpha;
                c[0] = alpha / a0;
                c[1] = 0.0;
                c[2] = -alpha / a0;
                break;
            case kNotch:
                alpha = shape * sine;
                a0 = 1.0 + alpha;
                c[0] = 1.0 / a0;
                c[1] = -2.0 * cosine / a0;
                c[2] = c[0];
                break;
            default:
                alpha = sine / (2.0 * shape);
                a0 = 1.0 + alpha;
                c[0] = (1.0 - cosine) / 2.0 / a0;
                c[1] = (1.0 - cosine) / a0;
                c[2] = c[0];
                break;
            }
            // Both feedback terms are the same for every type once alpha and a0 are known. They
            // are stored negated, so the sum below adds them.
            c[3] = 2.0 * cosine / a0;
            c[4] = -(1.0 - alpha) / a0;

            double* state = channel.memories;
            const double x = frame[i];
            const double y =
                FlushDouble(c[0] * x + c[1] * state[0] + c[2] * state[1] + c[3] * state[2] + c[4] * state[3]);
            // The older sample of each pair must move before the newer one is overwritten. The
            // memory keeps y without the output gain, so a gain change does not disturb the
            // recursion.
            state[1] = state[0];
            state[0] = x;
            state[3] = state[2];
            state[2] = y;
            frame[i] = y * outputGain;
        }
        // Runs once per frame, after the loop, so that every channel of a frame uses the same
        // correction.
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleAutoFilter::InitChannels(int count)
    {
        // SChannel has no default constructor, so resize needs a prototype. Channels that already
        // exist keep their filter memories; all tables are filled again.
        m_channels.resize(count, SChannel(Algorithm::CLFO(LFOModule::kTableSize)));
        for (SChannel& channel : m_channels)
            channel.lfo.FillSine(-1.0f, 1.0f);
    }

    // The coefficients need no clearing, as ProcessFrame writes all five before it uses them.
    void CSimpleAutoFilter::OnReset()
    {
        TLFOModule::OnReset();
        for (SChannel& channel : m_channels)
            std::fill(std::begin(channel.memories), std::end(channel.memories), 0.0);
    }
} // namespace Pellam::Audio::DSP::Filters
