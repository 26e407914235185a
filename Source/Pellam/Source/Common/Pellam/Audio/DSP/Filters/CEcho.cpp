/*
 * Repeats each channel's signal by feeding a delayed sample back into a circular buffer, while the
 * read distance glides towards a target. Parameter values sit in m_records, scaled to samples and
 * factors; UpdateDerived turns record 0 and the host tempo into the cached gains, loop factor and
 * target delay that RunFrame works from. A change of record 0 or of the tempo therefore has no
 * effect on the sound until UpdateDerived has run. OnInit sizes the lines, and OnReset takes over
 * the target delay that UpdateDerived left.
 */
#include "Pellam/Audio/DSP/Filters/CEcho.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/DelayModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    CEcho::CEcho(const Settings& settings)
        : m_lines(static_cast<std::size_t>(std::max(settings.channelsCount, 0))),
          m_maxDelay(std::max(settings.maxDelay, 0.0)), m_channelsCount(std::max(settings.channelsCount, 0)),
          m_frameProcessor({m_channelsCount, m_channelsCount, 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(settings.channelsCount))
    {
        m_records.Clear(kGain);
        {
            const DataModel::Objects::CParamInfo infos[kParamsCount] = {DelayModule::MakeDelayParam(m_maxDelay),
                                                                        DelayModule::MakeSyncDelayParam(),
                                                                        LFOModule::MakePercentParam("Feedback", 0.0),
                                                                        LFOModule::MakePercentParam("Mix", 50.0),
                                                                        DelayModule::MakeSyncParam(),
                                                                        LFOModule::MakeGainParam()};
            SetInputParamsInfo(CModuleParamsTable(infos, kParamsCount));
        }
        // The output gain stays as it is when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kGain]);
        // The values that need no sample rate are in place before any block.
        m_records.SetDefaults(GetParamsInfo(), GetScales().data(), kGain);
        // m_maxDelaySamples is still 0 here, so the target delay is provisional until OnInit
        // computes it again.
        UpdateDerived();
    }

    // IFilter is a virtual base, so the most derived class has to pass it the source itself. The
    // glide position and the lines are taken over too, so a copy goes on from the source's current
    // echoes.
    CEcho::CEcho(const CEcho& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_records(source.m_records), m_hasParams(source.m_hasParams),
          m_dryGain(source.m_dryGain), m_wetGain(source.m_wetGain), m_feedback(source.m_feedback),
          m_fraction(source.m_fraction), m_delay(source.m_delay), m_lines(source.m_lines),
          m_maxDelay(source.m_maxDelay), m_maxDelaySamples(source.m_maxDelaySamples), m_smoothing(source.m_smoothing),
          m_currentDelay(source.m_currentDelay), m_targetDelay(source.m_targetDelay),
          m_quarterNotesPerSample(source.m_quarterNotesPerSample), m_syncActive(source.m_syncActive),
          m_channelsCount(source.m_channelsCount), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo)
    {}

    CEcho::~CEcho() = default;

    IFilter* CEcho::Clone() const
    {
        return new CEcho(*this);
    }

    const IConstFilterProductInfo& CEcho::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Echo", "1.1", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CEcho::GetProcessInfo() const
    {
        return m_processInfo;
    }

    // Each pass through the loop multiplies the level by the feedback, so 4.5 nepers take 4.5 /
    // -ln(feedback) passes of the longest delay. With 8000 ms, 48 kHz and a feedback of 0.5 that
    // is about 6.5 passes, or 2.49 million samples.
    int CEcho::GetTailSize() const
    {
        // The parameter, not the capped loop factor: at 100 % the ring is held to sound for good.
        const double feedback = m_records.m_values[0][kFeedback];
        if (feedback > kMaxLoopFeedback)
            return -1;
        // The logarithm below needs a positive factor; the negated test also sends a NaN to 0.
        if (!(feedback > 0.0))
            return 0;
        const double tail = m_maxDelay * -0.0045 * m_sampleRate / std::log(feedback) + 0.5;
        if (!(tail > 0.0))
            return 0;
        // Converting a double beyond the range of int is undefined, so a very long tail stops at
        // INT_MAX.
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    // One factor per parameter, in the order of the enum. At 48 kHz a delay of 500 ms becomes 500
    // × 48 = 24000 samples, and 25 % becomes 0.25. Computed at each call, so the delay factor
    // follows the current sample rate.
    std::array<double, CEcho::kParamsCount> CEcho::GetScales() const
    {
        return {0.001 * m_sampleRate, 1.0, 0.01, 0.01, 1.0, 1.0};
    }

    void CEcho::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // The steps get the same scales as the values, so that Advance can add them to record 0
        // without converting units per sample.
        m_records.SetSteps(values, GetScales().data(), kGain, level);
    }

    void CEcho::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CEcho::ApplyParamsVariation()
    {
        UpdateDerived();
    }

    void CEcho::UpdateDerived()
    {
        const double* record = m_records.m_values[0];
        m_feedback = std::clamp(record[kFeedback], -kMaxLoopFeedback, kMaxLoopFeedback);
        // The two gains always add up to the output gain: a mix of 0.25 at a gain of 2 gives 0.5
        // wet and 1.5 dry.
        m_wetGain = record[kMix] * record[kGain];
        m_dryGain = record[kGain] - m_wetGain;
        // The switch is stored as a double like the other parameters, hence the comparison with
        // the midpoint.
        m_syncActive = record[kSync] > 0.5;
        // Only the target moves here; m_currentDelay follows it sample by sample in RunFrame.
        m_targetDelay = DelayModule::GetTargetDelay(m_syncActive, record[kSyncDelay], m_quarterNotesPerSample,
                                                    record[kDelay], m_maxDelaySamples);
    }

    template <int N> inline void CEcho::RunFrame(double* frame)
    {
        // Covers a fixed share of the remaining distance per frame, so the glide is fast at first
        // and slows as it nears the target. All channels share this one delay.
        const double current = FlushDouble(m_currentDelay + (m_targetDelay - m_currentDelay) * m_smoothing);
        m_currentDelay = current;
        // A delay of 2.25 samples splits into 2 and 0.25, and the echo is then 0.75 of the sample
        // at 2 plus 0.25 of the older one.
        const int delay = static_cast<int>(current);
        const double fraction = current - delay;
        m_delay = delay;
        m_fraction = fraction;

        const double feedback = m_feedback;
        const double dry = m_dryGain;
        const double wet = m_wetGain;
        const int count = N > 0 ? N : static_cast<int>(m_lines.size());
        Core::TCircularBuffer<double>* lines = m_lines.data();
        for (int c = 0; c < count; ++c)
        {
            Core::TCircularBuffer<double>& line = lines[c];
            double* data = line.m_data;
            const int mask = line.m_mask;
            const int position = line.m_position;
            // position is the newest sample written, from the frame before, because this frame's
            // write comes after both reads. The mask wraps negative indices: position 1 and delay
            // 3 give -2, which with a mask of 7 is index 6.
            const double a = data[(position - delay) & mask];
            const double b = data[(position - delay - 1) & mask];
            const double x = frame[c];
            // The feedback is applied before the echo is heard as well as before it is stored, so
            // at 0.5 a single impulse of 1 returns as 0.5, then 0.25, and without feedback only
            // the dry part is left.
            const double e = FlushDouble((a + (b - a) * fraction) * feedback);
            const int next = (position + 1) & mask;
            line.m_position = next;
            data[next] = x + e;
            frame[c] = FlushDouble(x * dry + e * wet);
        }
    }

    void CEcho::ProcessFrame(double* frame)
    {
        RunFrame<0>(frame);
    }

    void CEcho::ProcessPlain(const CPlainChannels& channels)
    {
        ProcessPlainFramesOf(*this, channels, static_cast<int>(m_lines.size()));
    }

    void CEcho::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Milliseconds can't become samples without a sample rate. m_hasParams stays false on this
        // exit, so OnInit can still fall back on the defaults.
        if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, GetScales().data(), kGain))
            return;
        m_hasParams = true;
        UpdateDerived();
    }

    void CEcho::ProcessSilence(int samplesCount)
    {
        DelayModule::WriteSilence(m_lines, samplesCount);
    }

    void CEcho::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        m_lines.resize(static_cast<std::size_t>(std::max(std::min(m_inputsCount, m_outputsCount), 0)));
        m_maxDelaySamples = DelayModule::GetMaxDelaySamples(m_maxDelay, m_sampleRate);
        // d + 1 samples: the sample d back and the one before it are read. A line whose size stays keeps its
        // contents until OnReset clears them.
        const double count = m_maxDelaySamples + 1.0;
        for (Core::TCircularBuffer<double>& line : m_lines)
            line.SetCount(count < static_cast<double>(INT_MAX) ? static_cast<int>(count) : INT_MAX);
        m_smoothing = DelayModule::GetSmoothingCoefficient(m_sampleRate);
        // Blocks may come before the first parameter vector: they run at the defaults.
        if (!m_hasParams && HasSampleRate(m_sampleRate))
            m_records.SetDefaults(GetParamsInfo(), GetScales().data(), kGain);
        // Has to come after m_maxDelaySamples and the records are set, since the target delay is
        // worked out from both.
        UpdateDerived();
    }

    void CEcho::OnReset()
    {
        // The write positions can stay where they are: in a line of zeros every position is
        // equivalent.
        for (Core::TCircularBuffer<double>& line : m_lines)
            std::fill(line.m_data, line.m_data + line.m_size, 0.0);
        m_currentDelay = m_targetDelay;
        m_delay = static_cast<int>(m_currentDelay);
        m_fraction = m_currentDelay - m_delay;
    }

    void CEcho::CoreProcess(const CProcessContext& context)
    {
        double previous = 0.0;
        // FollowTempo stands first so that it runs even while sync is off; m_quarterNotesPerSample
        // is then up to date when sync is switched on.
        if (DelayModule::FollowTempo(context.transport, m_sampleRate, m_quarterNotesPerSample, previous) &&
            m_syncActive)
        {
            UpdateDerived();
            // The first tempo after none: the lines start clean at the synchronised delay instead of gliding.
            if (previous == 0.0)
                OnReset();
        }
        RunModuleBlock(*this, *this, m_frameProcessor, context, false);
    }
} // namespace Pellam::Audio::DSP::Filters
