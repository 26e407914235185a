/*
 * Writes each channel's dry input into its own circular line and mixes several delayed reads of
 * that line with the input. New parameter vectors, ramp steps and tempo changes under sync all
 * lead to UpdateTaps, which turns record 0 into the tap count, the gains and the target delay.
 * RunFrame then moves the current delay towards that target, works out the taps' offsets again
 * when m_tapsStale is set, and produces the output. OnInit has to size the per-channel arrays
 * before UpdateTaps runs, because the gains are skipped while the sizes disagree.
 */
#include "Pellam/Audio/DSP/Filters/CMultiTapDelay.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/DelayModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace MultiTapModule
    {
        using DataModel::Objects::CParamInfo;

        CParamInfo MakeRealParam(const char* name, const char* unit, double min, double max, double defaultValue,
                                 const char* format)
        {
            return CParamInfo(
                kRealParam, min, max, defaultValue, name, unit, "",
                std::make_unique<DataModel::Objects::CParamValueToText>(format, false, "{value}").release());
        }

        int GetLineCount(double maxDelaySamples, int maxRepeats)
        {
            // The extra slot holds the sample just written, so that the longest tap can still
            // reach its full distance back. A longest delay of 240000 samples with 8 repeats needs
            // 1920001 slots.
            const double count = maxDelaySamples * maxRepeats + 1.0;
            // Beyond what a line can hold: the line's SetCount fails like an allocation.
            return count < static_cast<double>(INT_MAX) ? static_cast<int>(count) : INT_MAX;
        }
    } // namespace MultiTapModule

    // m_maxRepeats and m_lines are declared before the arrays sized from them, and members are
    // initialised in order of declaration; moving them in the class would size those arrays from
    // unset values.
    CMultiTapDelay::CMultiTapDelay(const Create& create)
        : m_maxRepeats(std::max(create.maxRepeats, 1)), m_taps(static_cast<std::size_t>(m_maxRepeats)),
          m_lines(static_cast<std::size_t>(std::max(create.channelsCount, 0))),
          m_lastReads(m_lines.size() * static_cast<std::size_t>(m_maxRepeats), 0.0),
          m_tapGains(m_lines.size() * static_cast<std::size_t>(m_maxRepeats), 0.0),
          m_maxDelay(std::max(create.maxDelay, 0.0)),
          m_frameProcessor({std::max(create.channelsCount, 0), std::max(create.channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(create.channelsCount))
    {
        m_records.Clear(kGain);
        {
            using DataModel::Objects::CParamInfo;
            // The entries follow the order of the enum, since the records, the scales and the
            // parameter table are all indexed by it.
            const CParamInfo infos[kParamsCount] = {
                CParamInfo(kIntegerParam, 1.0, m_maxRepeats, 1.0, "Repeats", "", "",
                           std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release()),
                DelayModule::MakeDelayParam(m_maxDelay),
                DelayModule::MakeSyncDelayParam(),
                MultiTapModule::MakeRealParam("Decay", "%", -100.0, 100.0, 0.0, "%+.0f"),
                LFOModule::MakePercentParam("Spread", 0.0),
                LFOModule::MakePercentParam("Mix", 50.0),
                DelayModule::MakeSyncParam(),
                LFOModule::MakeGainParam()};
            SetInputParamsInfo(CModuleParamsTable(infos, kParamsCount));
        }
        // The output gain stays as it is when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kGain]);
    }

    CMultiTapDelay::CMultiTapDelay(const CMultiTapDelay& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_maxRepeats(source.m_maxRepeats), m_records(source.m_records),
          m_hasParams(source.m_hasParams), m_taps(source.m_taps), m_lines(source.m_lines),
          m_lastReads(source.m_lastReads), m_tapGains(source.m_tapGains), m_maxDelay(source.m_maxDelay),
          m_maxDelaySamples(source.m_maxDelaySamples), m_smoothing(source.m_smoothing),
          m_currentDelay(source.m_currentDelay), m_targetDelay(source.m_targetDelay),
          m_quarterNotesPerSample(source.m_quarterNotesPerSample), m_syncOn(source.m_syncOn),
          m_activeRepeats(source.m_activeRepeats), m_tapsStale(source.m_tapsStale),
          m_frameProcessor(source.m_frameProcessor), m_processInfo(source.m_processInfo)
    {}

    CMultiTapDelay::~CMultiTapDelay() = default;

    IFilter* CMultiTapDelay::Clone() const
    {
        return new CMultiTapDelay(*this);
    }

    const IConstFilterProductInfo& CMultiTapDelay::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "MultiTap Delay", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CMultiTapDelay::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CMultiTapDelay::GetTailSize() const
    {
        // The larger of the two delays covers a glide in either direction. With 24000 samples and
        // 8 repeats the tail is 2 * 24000 * 8 = 384000; a product too large for an int is capped.
        const double tail = 2.0 * std::max(m_currentDelay, m_targetDelay) * m_maxRepeats;
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    double CMultiTapDelay::GetTapGain(int channel, int tap) const
    {
        const int channels = static_cast<int>(m_lines.size());
        // The size check covers the time when the gains do not yet match the lines. A tap beyond
        // the active count reports the gain last computed for it, as UpdateTaps writes the active
        // ones only.
        if (channel < 0 || channel >= channels || tap < 0 || tap >= m_maxRepeats ||
            m_tapGains.size() != static_cast<std::size_t>(channels * m_maxRepeats))
            return 0.0;
        return m_tapGains[static_cast<std::size_t>(channel) * m_maxRepeats + tap];
    }

    std::array<double, CMultiTapDelay::kParamsCount> CMultiTapDelay::GetScales() const
    {
        // These turn published units into those of the records: at 48000 Hz a delay of 500 ms
        // becomes 24000 samples, and percentages become fractions.
        return {1.0, 0.001 * m_sampleRate, 1.0, 0.01, 0.01, 0.01, 1.0, 1.0};
    }

    void CMultiTapDelay::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        m_records.SetSteps(values, GetScales().data(), kGain, level);
    }

    void CMultiTapDelay::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CMultiTapDelay::ApplyParamsVariation()
    {
        // A ramp step has only moved the numbers in the records; tap count, gains and target delay
        // are derived from them and must be worked out again.
        UpdateTaps();
    }

    void CMultiTapDelay::SyncReaders(int from, int to)
    {
        const int channels = static_cast<int>(m_lines.size());
        for (int c = 0; c < channels; ++c)
            for (int k = from; k < to; ++k)
                m_lastReads[static_cast<std::size_t>(c) * m_maxRepeats + k] = 0.0;
    }

    void CMultiTapDelay::UpdateTaps()
    {
        const double* record = m_records.m_values[0];
        // A count beyond the taps (outside the parameter's range) is cut to them.
        const double repeats = record[kRepeats];
        // The fraction is cut off, so a ramp passing 3.7 plays 3 taps. Zero, negative and NaN
        // values give no taps, which leaves just the dry part of the mix.
        const int count = repeats > 0.0 ? static_cast<int>(std::min(repeats, static_cast<double>(m_maxRepeats))) : 0;
        const int channels = static_cast<int>(m_lines.size());
        // Taps that join now may still hold a read from when they last played; without clearing
        // it, their first output would interpolate towards an unrelated sample.
        if (count > m_activeRepeats && m_lastReads.size() == static_cast<std::size_t>(channels * m_maxRepeats))
            SyncReaders(m_activeRepeats, count);
        m_activeRepeats = count;
        m_tapsStale = true;

        // Fall from 1 towards q for a positive decay, rise from q towards 1 for a negative one.
        const double decay = record[kDecay];
        const double magnitude = 1.0 - std::fabs(decay);
        // A decay of 0 gives q = 1 and level taps, 0.5 gives 0.25 * 0.999 + 0.001 = 0.25075, and
        // either extreme gives 0.001. The floor keeps q above zero, so full decay still leaves
        // every tap a gain.
        const double q = magnitude * magnitude * 0.999 + 0.001;
        const double a = decay >= 0.0 ? q : 1.0;
        const double b = decay < 0.0 ? q : 1.0;
        if (m_tapGains.size() == static_cast<std::size_t>(channels * m_maxRepeats) && count > 0)
        {
            const double step = 1.0 / count;
            const double spread = 1.0 - record[kSpread];
            for (int c = 0; c < channels; ++c)
            {
                double* gains = &m_tapGains[static_cast<std::size_t>(c) * m_maxRepeats];
                for (int k = 0; k < count; ++k)
                {
                    // t starts at 0 and stays below 1: with 4 taps it runs 0, 0.25, 0.5, 0.75. At
                    // full positive decay the curve is about 1, 0.178, 0.032, 0.0056; at full
                    // negative decay it is about 0.001, 0.0056, 0.032, 0.178.
                    const double t = k * step;
                    // The taps go round the channels: in stereo, taps 0 and 2 are full on the
                    // first channel, 1 and 3 on the second. A spread of 1 mutes a tap elsewhere
                    // and 0 leaves it equal everywhere. In mono the remainder is always 0, so
                    // spread has no effect.
                    gains[k] = std::pow(b, 1.0 - t) * std::pow(a, t) * (k % channels == c ? 1.0 : spread);
                }
            }
        }

        m_syncOn = record[kSync] > 0.5;
        m_targetDelay = DelayModule::GetTargetDelay(m_syncOn, record[kSyncDelay], m_quarterNotesPerSample,
                                                    record[kDelay], m_maxDelaySamples);
    }

    template <int N> inline void CMultiTapDelay::RunFrame(double* frame)
    {
        const double distance = m_targetDelay - m_currentDelay;
        if (distance != 0.0)
        {
            // Each step covers a fixed share of what is left, which alone would approach the
            // target without a clear end. Within 0.01 sample the delay snaps to it, and the taps
            // are then no longer recomputed on each frame.
            if (distance * distance < 0.0001)
                m_currentDelay = m_targetDelay;
            else
                m_currentDelay += m_smoothing * distance;
            m_tapsStale = true;
        }

        const int count = m_activeRepeats;
        CDelayTap* taps = m_taps.data();
        // The taps' delays change only while the delay glides (or the taps change).
        if (m_tapsStale)
        {
            const double current = m_currentDelay;
            for (int k = 0; k < count; ++k)
            {
                // With a current delay of 100.4, tap 2 lies 301.2 samples back and is split into
                // 301 and 0.2.
                const double delay = (k + 1) * current;
                const int whole = static_cast<int>(delay);
                taps[k].delay = whole;
                taps[k].fraction = delay - whole;
            }
            m_tapsStale = false;
        }

        const double* record = m_records.m_values[0];
        const double mix = record[kMix];
        const double gain = record[kGain];
        // A nonzero N replaces the count of lines, so it must not exceed the lines present or the
        // channels in the frame.
        const int channels = N > 0 ? N : static_cast<int>(m_lines.size());
        for (int c = 0; c < channels; ++c)
        {
            Core::TCircularBuffer<double>& line = m_lines[c];
            const double* data = line.m_data;
            const int mask = line.m_mask;
            const double x = frame[c];
            // The input is stored before the taps read, so a delay of 0 returns the current
            // sample.
            line.m_position = (line.m_position + 1) & mask;
            line.m_data[line.m_position] = x;

            double* lastReads = &m_lastReads[static_cast<std::size_t>(c) * m_maxRepeats];
            const double* gains = &m_tapGains[static_cast<std::size_t>(c) * m_maxRepeats];
            const int position = line.m_position;
            double sum = 0.0;
            for (int k = 0; k < count; ++k)
            {
                // The mask also wraps negative differences: with a mask of 7, position 2 and delay
                // 5 give -3 & 7 = 5.
                const double s = data[(position - taps[k].delay) & mask];
                // The previous read is one sample older.
                const double v = s + taps[k].fraction * (lastReads[k] - s);
                // The raw sample is kept, not the interpolated v, which would turn the
                // interpolation into a recursive filter. For s = 1.0, a previous read of 0.6 and a
                // fraction of 0.25, v is 0.9.
                lastReads[k] = s;
                sum += v * gains[k];
            }
            // A linear crossfade: x = 1, sum = 0.4 and mix = 0.5 give 0.7 before the gain.
            frame[c] = ((sum - x) * mix + x) * gain;
        }
    }

    void CMultiTapDelay::ProcessFrame(double* frame)
    {
        RunFrame<0>(frame);
    }

    void CMultiTapDelay::ProcessPlain(const CPlainChannels& channels)
    {
        ProcessPlainFramesOf(*this, channels, static_cast<int>(m_lines.size()));
    }

    void CMultiTapDelay::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Without a sample rate milliseconds cannot become samples, so the vector is dropped and
        // m_hasParams stays false, which lets OnInit fall back to the defaults. A false result
        // from SetCurrent also leaves the taps as they are.
        if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, GetScales().data(), kGain))
            return;
        m_hasParams = true;
        UpdateTaps();
    }

    void CMultiTapDelay::ProcessSilence(int samplesCount)
    {
        if (samplesCount < 1)
            return;
        DelayModule::WriteSilence(m_lines, samplesCount);
        // The taps do not read during the silence, so what they read before it is no longer the
        // neighbour of their next read. m_currentDelay is left alone, and a glide in progress
        // continues from where it stood.
        SyncReaders(0, m_activeRepeats);
    }

    void CMultiTapDelay::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        const int channels = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_lines.resize(static_cast<std::size_t>(channels));
        m_maxDelaySamples = DelayModule::GetMaxDelaySamples(m_maxDelay, m_sampleRate);
        const int count = MultiTapModule::GetLineCount(m_maxDelaySamples, m_maxRepeats);
        // A line whose size stays keeps its contents until OnReset clears it.
        for (Core::TCircularBuffer<double>& line : m_lines)
            line.SetCount(count);
        m_tapGains.resize(static_cast<std::size_t>(channels) * m_maxRepeats, 0.0);
        m_lastReads.resize(static_cast<std::size_t>(channels) * m_maxRepeats);
        m_lastReads.shrink_to_fit();
        SyncReaders(0, m_maxRepeats);
        m_smoothing = DelayModule::GetSmoothingCoefficient(m_sampleRate);
        // Blocks may come before the first parameter vector: they run at the defaults.
        if (!m_hasParams && HasSampleRate(m_sampleRate))
            m_records.SetDefaults(GetParamsInfo(), GetScales().data(), kGain);
        // This comes last because it needs the new longest delay, the records and arrays of
        // matching size.
        UpdateTaps();
    }

    void CMultiTapDelay::OnReset()
    {
        for (Core::TCircularBuffer<double>& line : m_lines)
        {
            std::fill(line.m_data, line.m_data + line.m_size, 0.0);
            line.m_position = 0;
        }
        if (m_lastReads.size() == m_lines.size() * static_cast<std::size_t>(m_maxRepeats))
            SyncReaders(0, m_maxRepeats);
        const int whole = static_cast<int>(m_currentDelay);
        for (CDelayTap& tap : m_taps)
        {
            tap.delay = whole;
            tap.fraction = m_currentDelay - whole;
        }
        // The jump skips the glide, since cleared lines hold nothing to glide through; the stale
        // flag makes the next frame derive each tap's own offset from the new delay.
        m_currentDelay = m_targetDelay;
        m_tapsStale = true;
    }

    void CMultiTapDelay::CoreProcess(const CProcessContext& context)
    {
        double previous = 0.0;
        // FollowTempo stands first in the condition so that the tempo is tracked even with sync
        // off; when sync is switched on later, UpdateTaps already finds it.
        if (DelayModule::FollowTempo(context.transport, m_sampleRate, m_quarterNotesPerSample, previous) && m_syncOn)
        {
            // This must precede the reset, which jumps to the target delay computed here, and the
            // block, which is to run with the new tempo.
            UpdateTaps();
            // The first tempo: the lines start clean at the synchronised delay instead of gliding from 0.
            if (previous == 0.0)
                OnReset();
        }
        RunModuleBlock(*this, *this, m_frameProcessor, context, false);
    }
} // namespace Pellam::Audio::DSP::Filters
