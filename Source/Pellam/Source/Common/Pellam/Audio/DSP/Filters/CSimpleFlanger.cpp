/*
 * Delays each channel by a time that its oscillator swings around a gliding average, and adds the
 * fed-back part of the result to the dry signal. UpdateSettings turns the scaled values of record
 * 0 into oscillator settings, gains and a glide target; ProcessFrame then reads depth, sync and
 * the glide anew for each frame. The channels share one glide and one sync offset, but each has
 * its own oscillator, line and gains. InitChannels sizes the lines and the glide's limit together,
 * and OnReset has to follow before new lines are used.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleFlanger.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace FlangerModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                // The order must match the enum in the class, since the records are indexed by it:
                // the sixth entry is read as kFeedback = 5.
                const CParamInfo infos[CSimpleFlanger::kParamsCount] = {
                    CParamInfo(
                        kRealParam, 0.0, 10.0, 5.0, "Delay", "ms", "Average delay applied to the input signal.",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", false, "{value}").release()),
                    LFOModule::MakeDepthParam(
                        "Depth of the flanger effect: amount of delay variation around the average delay."),
                    LFOModule::MakeRateParam(static_cast<double>(0.4f), "Rate of the LFO."),
                    LFOModule::MakeSyncRateParam(),
                    LFOModule::MakePercentParam("Spread", 0.0, "Stereo spread of the flanger effect"),
                    LFOModule::MakePercentParam("Feedback", 0.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleFlanger::kParamsCount);
            }();
            return table;
        }
    } // namespace FlangerModule

    CSimpleFlanger::CSimpleFlanger(const Config& config) : TLFOModule(config, FlangerModule::GetParamsTable(), true) {}

    // IFilter is a virtual base, so this most derived class has to pass the source to it;
    // TLFOModule's own initializer for it is ignored here.
    CSimpleFlanger::CSimpleFlanger(const CSimpleFlanger& source)
        : IFilter(source), TLFOModule(source), m_channels(source.m_channels), m_delay(source.m_delay)
    {}

    CSimpleFlanger::~CSimpleFlanger() = default;

    IFilter* CSimpleFlanger::Clone() const
    {
        return new CSimpleFlanger(*this);
    }

    const IConstFilterProductInfo& CSimpleFlanger::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Flanger", "1.1", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    int CSimpleFlanger::GetTailSize() const
    {
        // The 0.5 makes the cast below round to nearest when this minimum is the result.
        const double minimum = m_delay.m_current * 4.0 + 0.5;
        double tail = minimum;
        // The sign of the feedback doesn't affect the decay. The cap keeps the logarithm below
        // away from 0, so the division stays finite: at 0.99 it gives 688 passes. With a delay of
        // 100 samples and feedback 0.5, it is 201 * 10 = 2010 samples.
        const double feedback = std::min(std::fabs(m_records.m_values[0][kFeedback]), kMaxLoopFeedback);
        if (feedback > 0.0)
            tail = std::max(tail, (2.0 * m_delay.m_current + 1.0) * std::ceil(3.0 / -std::log10(feedback)));
        // Casting a double beyond the int range is undefined, hence the test before the cast.
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    std::array<double, CSimpleFlanger::kParamsCount> CSimpleFlanger::GetScales() const
    {
        // At 48 kHz a delay of 5 ms becomes 240 samples. Dephase changes sign here, so 25 % is
        // stored as -0.25 and UpdateSettings can simply add it.
        return {0.001 * m_sampleRate, 0.01, 1.0, 1.0, 0.01, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimpleFlanger::UpdateSettings()
    {
        const double* record = m_records.m_values[0];
        // Set before the early return, so the glide has its target even while there are no
        // channels.
        const double delay = m_delay.SetTarget(record[kDelay]);

        const int count = static_cast<int>(m_channels.size());
        if (count == 0)
            return;
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        const double step = (1.0 / count) * record[kSpread];
        // With sync at 0 this vanishes, and only the spread separates the oscillators.
        const double base = (record[kDephase] - 0.25) * sync;
        const int whole = static_cast<int>(delay);
        const double feedback = std::clamp(record[kFeedback], -kMaxLoopFeedback, kMaxLoopFeedback);
        const double gain = 0.5 * record[kGain];
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = m_channels[i];
            // Two channels at full spread have a step of 0.5 and get -0.25 and 0.25 on top of the
            // base.
            settings[1] = (i - 0.5) * step + base;
            channel.lfo.SetFrequency(settings, m_sampleRate);
            // Whole and fractional delay hold only until the next ProcessFrame, which works them
            // out again from the glide.
            channel.delay = whole;
            channel.fraction = delay - whole;
            channel.feedback = feedback;
            channel.dryGain = gain;
            channel.wetGain = gain;
        }
    }

    void CSimpleFlanger::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        // Advanced once per frame, outside the loop, so the glide's speed doesn't depend on the
        // channel count and all channels use the same average.
        const double current = m_delay.Next();
        const double maxDelay = m_delay.m_max;
        const int count = static_cast<int>(m_channels.size());
        SChannel* channels = m_channels.data();
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = channels[i];
            const double v = channel.lfo.GetValueAt(channel.lfo.NextPosition(correction));
            // Between (1 - depth) and (1 + depth) times the average, within the line.
            const double d = std::min(std::max(0.0, (v * depth + 1.0) * current), maxDelay);
            const int whole = static_cast<int>(d);
            channel.delay = whole;
            channel.fraction = d - whole;

            Core::TCircularBuffer<double>& line = channel.line;
            // The mask wraps indices only for a power-of-two line size. Negative ones wrap too:
            // position 2 with a delay of 5 gives -3, which a mask of 1023 turns into 1021.
            const int mask = line.m_mask;
            int position = line.m_position;
            // The position still points at the previous frame's sample, so even a delay of 0 reads
            // one sample back.
            const double s0 = line.m_data[(position - whole) & mask];
            const double s1 = line.m_data[(position - whole - 1) & mask];
            // d + 1 samples back, interpolated toward the older one.
            const double delayed = s0 + (s1 - s0) * channel.fraction;
            const double x = frame[i];
            const double fedBack = FlushDouble(delayed * channel.feedback);
            position = (position + 1) & mask;
            line.m_position = position;
            // Written after the read, and fed with the scaled delayed sample, which closes the
            // loop.
            line.m_data[position] = x + fedBack;
            // The wet part is the fed-back sample, not the raw delayed one: with feedback 0 the
            // output is just the dry sample times its gain.
            frame[i] = FlushDouble(x * channel.dryGain + fedBack * channel.wetGain);
        }
        // Moved on only after the loop, so every channel of a frame gets the same correction.
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleFlanger::ClearLines()
    {
        for (SChannel& channel : m_channels)
            std::fill(channel.line.m_data, channel.line.m_data + channel.line.m_size, 0.0);
    }

    void CSimpleFlanger::ProcessSilence(int samplesCount)
    {
        // Otherwise sound from before the silence would come out of the lines once input returns.
        ClearLines();
        TLFOModule::ProcessSilence(samplesCount);
    }

    void CSimpleFlanger::InitChannels(int count)
    {
        // SChannel has no default constructor, so added channels are copied from this prototype;
        // existing ones keep their state.
        m_channels.resize(count, SChannel(Algorithm::CLFO(LFOModule::kTableSize)));
        const int length = LFOModule::GetDelayLineLength(m_sampleRate);
        for (SChannel& channel : m_channels)
        {
            channel.lfo.FillSine(-1.0f, 1.0f);
            // A line whose size stays keeps its contents; a new one is cleared by OnReset.
            channel.line.SetCount(length);
            channel.dryGain = 0.5;
            channel.wetGain = 0.5;
        }
        // Given the same length as the lines, so the glide's maximum, which ProcessFrame clamps
        // to, fits them.
        m_delay.Init(length, m_sampleRate);
    }

    void CSimpleFlanger::OnInit(const CProcessingSettings& settings)
    {
        TLFOModule::OnInit(settings);
        m_delay.m_current = std::min(m_delay.m_current, m_delay.m_max);
    }

    void CSimpleFlanger::OnReset()
    {
        TLFOModule::OnReset();
        // Ends any glide in progress; the per-channel values below are taken from the result.
        m_delay.m_current = m_delay.m_target;
        const int whole = static_cast<int>(m_delay.m_current);
        ClearLines();
        for (SChannel& channel : m_channels)
        {
            channel.delay = whole;
            channel.fraction = m_delay.m_current - whole;
        }
    }
} // namespace Pellam::Audio::DSP::Filters
