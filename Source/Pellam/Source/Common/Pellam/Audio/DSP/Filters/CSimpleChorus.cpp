/*
 * Turns a mono or multichannel frame into a chorus by writing it to a delay line per channel and
 * reading it back at a moving distance. UpdateSettings works from record 0: it sets the delay
 * target, picks the LFO and fills in the voices' oscillator settings and gains, which ProcessFrame
 * then applies sample by sample. InitChannels has to build the voices and the delay glide before
 * either has a channel to work on. OnReset empties the lines and ends a glide at once.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleChorus.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace ChorusModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                // The entries must stand in the order of the class's parameter enum: the records
                // are read by those indices, and GetScales lists its factors in the same order.
                const CParamInfo infos[CSimpleChorus::kParamsCount] = {
                    CParamInfo(
                        kRealParam, 0.0, 30.0, 20.0, "Delay", "ms", "Average delay applied to the input signal.",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", false, "{value}").release()),
                    LFOModule::MakeDepthParam(
                        "Depth of the chorus effect: amount of delay variation around the average delay."),
                    LFOModule::MakeRateParam(static_cast<double>(0.4f), "Rate of the LFO."),
                    LFOModule::MakeSyncRateParam(),
                    CParamInfo(kIntegerParam, 0.0, 1.0, 0.0, "Shape", "",
                               "Selects one of the two available shapes for the LFO: sine (0) or triangle (1) "
                               "waveform.",
                               std::make_unique<DataModel::Objects::CEnumToText>("Sine;Triangle", 0).release()),
                    LFOModule::MakePercentParam("Spread", 0.0, "Stereo spread of the chorus effect"),
                    LFOModule::MakePercentParam("Dry-Wet", 50.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleChorus::kParamsCount);
            }();
            return table;
        }
    } // namespace ChorusModule

    CSimpleChorus::CSimpleChorus(const Config& config) : TLFOModule(config, ChorusModule::GetParamsTable(), true) {}

    // IFilter is a virtual base, so this most derived class has to copy it itself; without the
    // explicit entry its default constructor would be asked for.
    CSimpleChorus::CSimpleChorus(const CSimpleChorus& source)
        : IFilter(source), TLFOModule(source), m_voices(source.m_voices), m_delay(source.m_delay),
          m_shape(source.m_shape)
    {}

    CSimpleChorus::~CSimpleChorus() = default;

    IFilter* CSimpleChorus::Clone() const
    {
        return new CSimpleChorus(*this);
    }

    const IConstFilterProductInfo& CSimpleChorus::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Chorus", "1.1", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    int CSimpleChorus::GetTailSize() const
    {
        // At full depth the LFO's peak doubles the average delay, hence the factor 2. An average
        // of 882 samples gives 1764.5, truncated to 1764. The comparison comes before the cast
        // because converting a double beyond int's range is undefined.
        const double tail = 2.0 * m_delay.m_current + 0.5;
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    std::array<double, CSimpleChorus::kParamsCount> CSimpleChorus::GetScales() const
    {
        // 20 ms at 48 kHz becomes 0.001 * 48000 * 20 = 960 samples. The minus sign on "Dephase"
        // lets UpdateSettings simply add the record's value.
        return {0.001 * m_sampleRate, 0.01, 1.0, 1.0, 1.0, 0.01, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimpleChorus::UpdateSettings()
    {
        const double* record = m_records.m_values[0];
        const double delay = m_delay.SetTarget(record[kDelay]);

        // The new shape's LFO takes over the old one's phase, so that the wave changes without a jump.
        const int shape = static_cast<int>(std::clamp(record[kShape], 0.0, 1.0) + 0.5);
        if (shape != m_shape)
        {
            // Must run before m_shape changes, as the loop still needs the old index to find the
            // running phase.
            for (SVoice& voice : m_voices)
                voice.lfos[shape].m_phase = voice.lfos[m_shape].m_phase;
            m_shape = shape;
        }

        const int count = static_cast<int>(m_voices.size());
        // The shape and the delay target are already stored, so they hold even without voices; the
        // return also keeps count, a divisor below, from being 0.
        if (count == 0)
            return;
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        // Without sync the shift is 0. With it, a "Dephase" of 25 % arrives as -0.25 and cancels
        // the fixed quarter.
        const double shift = sync * (0.25 + record[kDephase]);
        const int whole = static_cast<int>(delay);
        const double gain = record[kGain];
        const double wetGain = gain * record[kDryWet];
        for (int k = 0; k < count; ++k)
        {
            SVoice& voice = m_voices[k];
            // At full spread two channels get -0.25 and +0.25, symmetric about the shift; a single
            // channel gets -0.5.
            settings[1] = record[kSpread] * (k - 0.5) / count + shift;
            voice.lfos[m_shape].SetFrequency(settings, m_sampleRate);
            // Starting values only: ProcessFrame replaces the whole and fractional parts with
            // those of the modulated delay.
            voice.whole = whole;
            voice.fraction = delay - whole;
            // Wet and dry add up to the output gain: with gain 1 and a mix of 0.3 they are 0.3 and
            // 0.7.
            voice.wetGain = wetGain;
            voice.dryGain = gain - wetGain;
        }
    }

    void CSimpleChorus::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        // Taken once per frame, outside the voice loop: a call per voice would make the glide run
        // faster with more channels and give them different average delays.
        const double smoothed = m_delay.Next();
        const double correction = record[kSync] * m_syncState.m_smoothedOffset;
        const double maxDelay = m_delay.m_max;
        const int shape = m_shape;
        const int count = static_cast<int>(m_voices.size());
        SVoice* voices = m_voices.data();
        for (int k = 0; k < count; ++k)
        {
            SVoice& voice = voices[k];
            Algorithm::CLFO& lfo = voice.lfos[shape];
            const double w = lfo.GetValueAt(lfo.NextPosition(correction));
            // Depth 100 % sweeps between 0 and twice the average, within the line.
            const double d = std::min(std::max(0.0, (w * depth + 1.0) * smoothed), maxDelay);
            // d is not negative here, so truncation rounds down and the fraction stays within 0 to
            // 1, 1 excluded.
            const int whole = static_cast<int>(d);
            voice.whole = whole;
            voice.fraction = d - whole;

            Core::TCircularBuffer<double>& line = voice.line;
            const int mask = line.m_mask;
            const int position = (line.m_position + 1) & mask;
            // The input is written before the line is read, so a whole delay of 0 finds the
            // current sample.
            line.m_position = position;
            const double x = frame[k];
            line.m_data[position] = x;
            // May be negative; the mask wraps it. With mask 7, position 2 and a delay of 5.25, r
            // is -3 and reads slot 5, the next older sample lies in slot 4, and the result is
            // three quarters of the former plus one quarter of the latter.
            const int r = position - whole;
            const double newer = line.m_data[r & mask];
            const double y = newer + (line.m_data[(r - 1) & mask] - newer) * voice.fraction;
            frame[k] = y * voice.wetGain + x * voice.dryGain;
        }
        // After the loop, so that the voices of one frame share the same sync correction.
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleChorus::InitChannels(int count)
    {
        // SVoice has no default constructor, so resize copies this prototype for added channels;
        // voices that remain keep their state.
        m_voices.resize(count, SVoice(Algorithm::CLFO(LFOModule::kTableSize)));
        const int length = LFOModule::GetDelayLineLength(m_sampleRate);
        for (SVoice& voice : m_voices)
        {
            voice.lfos[kSine].FillSine(-1.0f, 1.0f);
            voice.lfos[kTriangle].FillTriangle();
            // A line whose size stays keeps its contents; a new one is cleared by OnReset.
            voice.line.SetCount(length);
        }
        m_delay.Init(length, m_sampleRate);
    }

    void CSimpleChorus::OnInit(const CProcessingSettings& settings)
    {
        TLFOModule::OnInit(settings);
        // Follows the base call so that the limit is the one in force after initialisation: a
        // current delay of 1000 samples with a new maximum of 800 becomes 800.
        m_delay.m_current = std::min(m_delay.m_current, m_delay.m_max);
    }

    void CSimpleChorus::OnReset()
    {
        TLFOModule::OnReset();
        // Before the split below, so that the voices start at the target and no glide follows a
        // reset.
        m_delay.m_current = m_delay.m_target;
        const int whole = static_cast<int>(m_delay.m_current);
        for (SVoice& voice : m_voices)
        {
            std::fill(voice.line.m_data, voice.line.m_data + voice.line.m_size, 0.0);
            voice.whole = whole;
            voice.fraction = m_delay.m_current - whole;
        }
    }
} // namespace Pellam::Audio::DSP::Filters
