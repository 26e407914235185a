/*
 * Turns blocks of audio into an artificial reverb, with a feedback delay network as the engine and
 * a filter class that translates eight parameters into its coefficients. Values enter through
 * OnParamsChanged or, during ramps, SetParamsVariation and AdvanceVariation; GetScales converts
 * them to samples and radians, and UpdateCoefficients writes the results into the network's public
 * fields, which ProcessFrame reads. OnInit has to come first, because it allocates the lines and
 * buffers and sets the rate the conversion depends on. After that the line count changes only in
 * ApplySettings, since a new count clears the sound in the network.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleFDNReverb.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

namespace Pellam::Audio::DSP::Filters
{
    namespace ReverbModule
    {
        using DataModel::Objects::CParamInfo;

        // Entries 1 to 32: line l of N lies at the fraction kLineDelayExponents[l + 1] / kLineDelayExponents[N]
        // of the way from the shortest delay to the longest, on a logarithmic scale (primes, so that the delays
        // share few common factors).
        constexpr int kLineDelayExponents[33] = {0,  0,  1,  2,  3,  5,  7,  11, 13, 17, 19, 23,  29,  31,  37,  41, 43,
                                                 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113};

        // The early reflections: seconds, and the gain per channel of the build.
        constexpr double kTapSeconds[4] = {0.014196, 0.03354, 0.073476, 0.134745};
        constexpr double kTapFactors[4] = {0.1734, 0.14415, 0.03375, 0.0630375};

        // "Length" from which the network keeps its energy, "Lo-Cut" up to which and "Hi-Cut" from which the
        // section is out of the loop: where the displays show "oo" and "--".
        constexpr double kInfiniteLength = 60.01;
        // Both cut-off limits sit 0.01 inside the end of their parameter's range (10 Hz and 22000
        // Hz), so the end position counts as off even when the conversion to radians rounds
        // slightly.
        constexpr double kLoCutOff = 10.01;
        constexpr double kHiCutOff = 21999.99;

        CParamInfo MakePercentParam(const char* name, double defaultValue)
        {
            return CParamInfo(
                kRealParam, 0.0, 100.0, defaultValue, name, "%", "",
                std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release());
        }

        // A frequency display: three significant digits with a multiplier letter, "--" where the section is off.
        template <class T> std::unique_ptr<T> MakeFrequencyText(double limit)
        {
            auto text = std::make_unique<T>(limit, "%.2f", "--", true, "{value}");
            text->SetSignificantDigits(3);
            text->SetDropTrailingZeros(true);
            text->SetAddSpaceAfterValue(true);
            return text;
        }

        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                auto length = std::make_unique<DataModel::Objects::CParamValueToTextWithOffCeiling>(
                    kInfiniteLength, "%.2f", "oo", false, "{value}");
                length->SetSignificantDigits(2);
                length->SetDropTrailingZeros(true);
                // The order is a contract: the enum from kDensity to kWet, GetScales and the
                // parameter vectors all index by it, so a new entry needs the same index in each.
                const CParamInfo infos[CSimpleFDNReverb::kParamsCount] = {
                    CParamInfo(
                        kIntegerParam, 0.0, 3.0, 2.0, "Density", "", "",
                        std::make_unique<DataModel::Objects::CEnumToText>("Very Low;Low;High;Very High", 0).release()),
                    CParamInfo(
                        kRealParam, 0.0, 200.0, 0.0, "Pre-Delay", "ms", "",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release()),
                    CParamInfo(
                        kRealParam, 0.5, 61.0, 1.0, "Length", "s", "", length.release(),
                        std::make_unique<DataModel::Objects::CLogPositionMapper>(kRealParam, 0.5, 61.0).release()),
                    MakePercentParam("Reflectivity", 0.0),
                    CParamInfo(
                        kRealParam, 10.0, 1000.0, 10.0, "Lo-Cut", "Hz", "",
                        MakeFrequencyText<DataModel::Objects::CParamValueToTextWithOffThreshold>(kLoCutOff).release(),
                        std::make_unique<DataModel::Objects::CLogPositionMapper>(kRealParam, 10.0, 1000.0).release()),
                    CParamInfo(
                        kRealParam, 500.0, 22000.0, 22000.0, "Hi-Cut", "Hz", "",
                        MakeFrequencyText<DataModel::Objects::CParamValueToTextWithOffCeiling>(kHiCutOff).release(),
                        std::make_unique<DataModel::Objects::CLogPositionMapper>(kRealParam, 500.0, 22000.0).release()),
                    MakePercentParam("Dry", 100.0),
                    MakePercentParam("Wet", 100.0)};
                return CModuleParamsTable(infos, CSimpleFDNReverb::kParamsCount);
            }();
            return table;
        }

        // The first-order section of cut-off w (radians per sample): t = (1 - sin w) / cos w = tan(π/4 - w/2).
        double GetSectionPole(double w)
        {
            // For w between 0 and π the result stays between 1 and -1, which keeps the recursive
            // section stable. It is 0 at π/2 and nears 1 for low cut-offs: 100 Hz at 48 kHz is w =
            // 0.0131 and gives about 0.987.
            return (1.0 - std::sin(w)) / std::cos(w);
        }

        // Tests the range before the cast, as converting a double that int cannot hold is
        // undefined. Zero, negative and NaN inputs give 0, too large ones INT_MAX.
        int GetBufferCount(double samples)
        {
            return samples > 0.0 && samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples)
                                                                           : (samples > 0.0 ? INT_MAX : 0);
        }
    } // namespace ReverbModule

    void FastHadamardTransform(double* data, unsigned count)
    {
        // Each round combines entries half apart, then doubles the distance: {1, 2, 3, 4} becomes
        // {3, -1, 7, -1}, then {10, -2, -4, 0}. The squares sum to 30 before and 120 after, a
        // factor of count, which the 1/√N in the line gains undoes. A count that is no power of
        // two would index past the data; 0 and 1 change nothing.
        for (unsigned half = 1; half < count; half *= 2)
            for (unsigned block = 0; block < count; block += 2 * half)
                for (unsigned j = block; j < block + half; ++j)
                {
                    const double a = data[j];
                    const double b = data[j + half];
                    data[j] = a + b;
                    data[j + half] = a - b;
                }
    }

    CFeedbackDelayNetwork::CFeedbackDelayNetwork() : m_lfo(256)
    {
        // With a sine from -1 to 1, m_modulationDepth is directly the largest relative change of a
        // delay: 0.1 swings a 1000-sample line between 900 and 1100.
        m_lfo.FillSine(-1.0f, 1.0f);
    }

    void CFeedbackDelayNetwork::Allocate(int maxLinesLog2, int tapsCount, int channelsCount)
    {
        const int maxLines = 1 << std::clamp(maxLinesLog2, 0, kMaxLinesLog2);
        m_channels.resize(static_cast<std::size_t>(std::max(channelsCount, 0)));
        for (CFDNChannel& channel : m_channels)
        {
            channel.lines.resize(static_cast<std::size_t>(maxLines));
            channel.loCutStates.resize(static_cast<std::size_t>(maxLines));
            channel.hiCutStates.resize(static_cast<std::size_t>(maxLines));
        }
        m_matrix.reserve(static_cast<std::size_t>(maxLines));
        m_matrix.assign(static_cast<std::size_t>(maxLines), 0.0);
        m_lines.reserve(static_cast<std::size_t>(maxLines));
        m_lines.resize(static_cast<std::size_t>(maxLines));
        // Must match m_lines.size() as a power of two: UpdateCoefficients takes the normalisation
        // from this exponent and its loop bound from the size.
        m_lineCountLog2 = std::clamp(maxLinesLog2, 0, kMaxLinesLog2);
        m_taps.resize(static_cast<std::size_t>(std::max(tapsCount, 0)));
    }

    void CFeedbackDelayNetwork::SetBufferSizes(int preDelaySize, int tapSize, int lineSize)
    {
        const int count = static_cast<int>(m_channels.size());
        for (int i = 0; i < count; ++i)
        {
            CFDNChannel& channel = m_channels[i];
            // Only the lines the channel runs hold samples.
            const int lines = static_cast<int>(channel.lines.size());
            // With two channels, channel 0 sizes the even lines and channel 1 the odd ones. The
            // whole room is sized, not just the lines now running, so SetLineCount can bring lines
            // in without allocating.
            for (int l = i; l < lines; l += count)
                channel.lines[l].SetCount(lineSize);
            channel.preDelay.SetCount(preDelaySize);
        }
        for (CReflectionTap& tap : m_taps)
            tap.buffer.SetCount(tapSize);
    }

    bool CFeedbackDelayNetwork::SetLineCount(int log2)
    {
        log2 = std::clamp(log2, 0, kMaxLinesLog2);
        const std::size_t count = std::size_t{1} << log2;
        if (count == m_lines.size())
            return false;
        // Within the room Allocate reserved: no allocation.
        m_matrix.resize(count, 0.0);
        m_lines.resize(count);
        m_lineCountLog2 = log2;
        // Lines brought back in still hold sound from when they last ran, and the other lines'
        // samples belong to the old delays and mixing order.
        Reset();
        return true;
    }

    void CFeedbackDelayNetwork::Reset()
    {
        const int count = static_cast<int>(m_channels.size());
        const int lines = static_cast<int>(m_lines.size());
        for (int i = 0; i < count; ++i)
        {
            CFDNChannel& channel = m_channels[i];
            // Lines beyond the count are cleared when a new count brings them in.
            const int used = std::min(lines, static_cast<int>(channel.lines.size()));
            for (int l = i; l < used; l += count)
            {
                Core::TCircularBuffer<double>& line = channel.lines[l];
                std::fill(line.m_data, line.m_data + line.m_size, 0.0);
                line.m_position = 0;
            }
            std::fill(channel.loCutStates.begin(), channel.loCutStates.end(), CFDNFilterState());
            std::fill(channel.hiCutStates.begin(), channel.hiCutStates.end(), CFDNFilterState());
            // The write position can stay where it is, since a buffer of zeros reads the same from
            // any position; the tap buffers below rely on this too.
            std::fill(channel.preDelay.m_data, channel.preDelay.m_data + channel.preDelay.m_size, 0.0);
            channel.lastPreDelayRead = 0.0;
            channel.accumulator = 0.0;
        }
        for (CReflectionTap& tap : m_taps)
            std::fill(tap.buffer.m_data, tap.buffer.m_data + tap.buffer.m_size, 0.0);
        std::fill(m_matrix.begin(), m_matrix.end(), 0.0);
        m_lfo.SetPosition(0);
    }

    // Works in three passes because the transform mixes the lines of all channels: every line in
    // use is read into the matrix, the matrix is mixed, and only then are the lines written. The
    // output is taken in the first pass, so the early reflections are heard only after a trip
    // through a line.
    void CFeedbackDelayNetwork::ProcessFrame(double* frame)
    {
        const int lines = static_cast<int>(m_lines.size());
        CFDNLine* lineRecords = m_lines.data();

        // The LFO swings even lines one way and odd lines the other. Its phase wraps at the table's end, which
        // moves every later read by whole cycles only.
        const double tableSize = m_lfo.GetTableSize();
        const double v = m_lfo.m_phaseOffset + m_lfo.m_phase;
        m_lfo.m_phase += m_lfo.m_increment;
        if (m_lfo.m_phase >= tableSize)
            m_lfo.m_phase -= tableSize;
        if (lines > 0)
        {
            // The line number decides the direction, so with two channels all lines of channel 0
            // lengthen while those of channel 1 shorten, and the reverse; a single channel has
            // both kinds.
            const double m = m_lfo.GetValueAt(v) * m_modulationDepth;
            for (int l = 0; l < lines; l += 2)
            {
                lineRecords[l].currentDelay = (1.0 + m) * lineRecords[l].baseDelay;
                if (l + 1 < lines)
                    lineRecords[l + 1].currentDelay = (1.0 - m) * lineRecords[l + 1].baseDelay;
            }
        }

        const int channels = static_cast<int>(m_channels.size());
        // Integer division shares out the taps: of four, a single channel gets all, two channels
        // get two each, three get one each with one left over, and more than four channels get
        // none.
        const int tapsPerChannel = channels > 0 ? static_cast<int>(m_taps.size()) / channels : 0;
        const int linesPerChannel = channels > 0 ? lines / channels : 0;
        CFDNChannel* channelRecords = m_channels.data();
        double* matrix = m_matrix.data();
        for (int i = 0; i < channels; ++i)
        {
            CFDNChannel& channel = channelRecords[i];
            // Kept aside because frame is overwritten in place and the dry share still needs the
            // input.
            const double x = frame[i];
            double acc = m_inputGain * x;

            for (int k = 0; k < tapsPerChannel; ++k)
            {
                // Channels count from the far end: of two, channel 0 takes taps 1 and 3 and
                // channel 1 takes 0 and 2, so their reflections fall at different times.
                CReflectionTap& tap = m_taps[static_cast<std::size_t>(channels - 1 - i + k * channels)];
                Core::TCircularBuffer<double>& buffer = tap.buffer;
                // The mask wraps indices at both ends because buffer sizes are powers of two: with
                // 8 samples, five back from position 2 is (2 - 5) & 7 = 5.
                buffer.m_position = (buffer.m_position + 1) & buffer.m_mask;
                buffer.m_data[buffer.m_position] = x;
                acc += tap.gain * buffer.m_data[(buffer.m_position - tap.delay) & buffer.m_mask];
            }

            Core::TCircularBuffer<double>& preDelay = channel.preDelay;
            // Written before it is read, so a whole delay of 0 returns the current value.
            preDelay.m_position = (preDelay.m_position + 1) & preDelay.m_mask;
            preDelay.m_data[preDelay.m_position] = acc;
            const double y = preDelay.m_data[(preDelay.m_position - m_preDelayWhole) & preDelay.m_mask];
            // While the delay holds still, the previous frame's read is the sample one older, so
            // this interpolates linearly: a delay of 10.25 gives 0.75 of the sample 10 back and
            // 0.25 of the one 11 back.
            channel.accumulator = y + m_preDelayFraction * (channel.lastPreDelayRead - y);
            channel.lastPreDelayRead = y;

            double sum = 0.0;
            for (int j = 0; j < linesPerChannel; ++j)
            {
                const int l = i + j * channels;
                const Core::TCircularBuffer<double>& line = channel.lines[l];
                // The LFO moves the delay every frame, so the read blends two neighbours: 100.25
                // takes 0.75 of s0 and 0.25 of s1. The line has not advanced yet, so its position
                // still marks the sample written in the previous frame.
                const double d = lineRecords[l].currentDelay;
                const int whole = static_cast<int>(d);
                const double s0 = line.m_data[(line.m_position - whole) & line.m_mask];
                const double s1 = line.m_data[(line.m_position - whole - 1) & line.m_mask];
                const double out = s0 + (s1 - s0) * (d - whole);
                matrix[l] = out;
                sum += out;
            }
            frame[i] = sum * m_wetGain + x * m_dryGain;
        }

        FastHadamardTransform(matrix, static_cast<unsigned>(lines));
        // Lines no channel runs (channels that do not divide the count) are read by no one: without this
        // their entries would sum every frame's transform into themselves.
        for (int l = linesPerChannel * channels; l < lines; ++l)
            matrix[l] = 0.0;

        for (int i = 0; i < channels; ++i)
        {
            CFDNChannel& channel = channelRecords[i];
            for (int j = 0; j < linesPerChannel; ++j)
            {
                const int l = i + j * channels;
                // The channel's input enters each of its lines at full level; the 1/√N inside the
                // line gain then scales input and feedback together.
                double w = channel.accumulator + matrix[l];
                if (m_hiCutEnabled)
                {
                    CFDNFilterState& state = channel.hiCutStates[l];
                    const double y = FlushDouble(m_hiCutA1 * state.y1 + m_hiCutB1 * state.x1 + m_hiCutB0 * w);
                    state.x1 = w;
                    state.y1 = y;
                    w = y;
                }
                if (m_loCutEnabled)
                {
                    CFDNFilterState& state = channel.loCutStates[l];
                    const double y = FlushDouble(m_loCutA1 * state.y1 + m_loCutB1 * state.x1 + m_loCutB0 * w);
                    state.x1 = w;
                    state.y1 = y;
                    w = y;
                }
                Core::TCircularBuffer<double>& line = channel.lines[l];
                line.m_position = (line.m_position + 1) & line.m_mask;
                // The gain acts on the way in, so a changed gain is heard only after the line's
                // delay; samples already stored keep the old one.
                line.m_data[line.m_position] = w * lineRecords[l].gain;
            }
        }
    }

    // No lines or channels exist in the network until OnInit allocates them; until then
    // ProcessFrame leaves the frame untouched.
    CSimpleFDNReverb::CSimpleFDNReverb(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount))
    {
        SetInputParamsInfo(ReverbModule::GetParamsTable());
    }

    CSimpleFDNReverb::CSimpleFDNReverb(const CSimpleFDNReverb& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_records(source.m_records), m_hasSettings(source.m_hasSettings),
          m_radiansPerHertz(source.m_radiansPerHertz), m_network(source.m_network)
    {
        // An array member cannot be initialised from another array in the initialiser list, hence
        // the copy in the body.
        std::copy(std::begin(source.m_values), std::end(source.m_values), std::begin(m_values));
    }

    CSimpleFDNReverb::~CSimpleFDNReverb() = default;

    IFilter* CSimpleFDNReverb::Clone() const
    {
        return new CSimpleFDNReverb(*this);
    }

    const IConstFilterProductInfo& CSimpleFDNReverb::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Reverb", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimpleFDNReverb::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CSimpleFDNReverb::GetTailSize() const
    {
        return -1;
    }

    std::array<double, CSimpleFDNReverb::kParamsCount> CSimpleFDNReverb::GetScales() const
    {
        // At 48 kHz a pre-delay of 20 ms becomes 960 samples, a length of 1 s 48000 samples, a
        // cut-off of 1000 Hz about 0.131 radians per sample, and 100 % becomes 1.
        return {1.0, 0.001 * m_sampleRate, m_sampleRate, 0.01, m_radiansPerHertz, m_radiansPerHertz, 0.01, 0.01};
    }

    void CSimpleFDNReverb::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        m_records.SetSteps(values, GetScales().data(), kNoField, level);
    }

    void CSimpleFDNReverb::AdvanceVariation(int level)
    {
        m_records.Advance(level, kNoField);
    }

    void CSimpleFDNReverb::ApplyParamsVariation()
    {
        // Leaves out the line count on purpose of continuity: SetLineCount clears the network when
        // the count changes, which would cut the tail in the middle of a ramp.
        UpdateCoefficients();
    }

    void CSimpleFDNReverb::ApplySettings()
    {
        const double density = std::clamp(m_records.m_values[0][kDensity], 0.0, 3.0);
        // Gives 4, 8, 16 or 32 lines: the default 2 means 2^4 = 16, and 2.7 is cut to 2. It comes
        // before UpdateCoefficients, which must fill every running line; lines fresh from a resize
        // have a gain of 1 and a delay of 0.
        m_network.SetLineCount(static_cast<int>(density) + 2);
        // Rises from 0.01 at density 0 to 0.02 at density 3, so denser networks are modulated
        // faster.
        const double settings[2] = {density * 0.003333333333333333 + 0.01, 0.0};
        m_network.m_lfo.SetFrequency(settings, m_sampleRate);
        UpdateCoefficients();
    }

    void CSimpleFDNReverb::UpdateCoefficients()
    {
        const double* record = m_records.m_values[0];
        const double fs = m_sampleRate;
        CFeedbackDelayNetwork& network = m_network;

        const double preDelay = record[kPreDelay];
        network.m_preDelayWhole =
            preDelay > 0.0 ? static_cast<int>(std::min(preDelay, static_cast<double>(INT_MAX))) : 0;
        // At 48 kHz, 12.51 ms is 600.48 samples: 600 whole and a fraction of 0.48.
        network.m_preDelayFraction = preDelay > 0.0 ? preDelay - network.m_preDelayWhole : 0.0;

        const int lines = network.GetLineCount();
        if (lines > 0)
        {
            const double length = record[kLength];
            const double reflectivity = record[kReflectivity];
            const double minDelay = 0.015 * fs;
            // The longest delay is a tenth of the decay time, capped at 200 ms and kept above the
            // shortest by at least 0.25 ms per line. For 16 lines at 48 kHz, a length of 1 s gives
            // 4800 samples against a floor of 912; from 2 s up the cap of 9600 holds.
            const double maxDelay = std::min(0.2 * fs, std::max(0.015 * fs + 0.00025 * fs * lines, 0.1 * length));
            // 1/√N for the lines the network runs (a density ramp moves the record's density, not the count).
            const double norm = 1.0 / std::pow(2.0, network.GetLineCountLog2() * 0.5);
            const bool infinite = length >= ReverbModule::kInfiniteLength * fs;
            const double last = ReverbModule::kLineDelayExponents[lines];
            // For 16 lines at 48 kHz, a length of 1 s and reflectivity 0, each gain is 10^(-3 *
            // 4800 / 48000) = 0.501 times the norm of 0.25. That is 6 dB per pass, and the longest
            // line makes ten passes in the second. At reflectivity 1 the shortest line, 720
            // samples, gets 0.902 times the norm instead.
            for (int l = 0; l < lines; ++l)
            {
                CFDNLine& line = network.m_lines[l];
                const double p = ReverbModule::kLineDelayExponents[l + 1] / last;
                line.baseDelay = std::pow(maxDelay, p) * std::pow(minDelay, 1.0 - p);
                // Reflectivity 1: every line loses 60 dB per length of its own delay; 0: each loses per pass
                // what the longest line loses.
                line.gain =
                    infinite ? norm
                             : std::pow(10.0, -3.0 * (maxDelay + reflectivity * (line.baseDelay - maxDelay)) / length) *
                                   norm;
            }
        }

        // A cut-off at or above half the rate would make the section unstable: the section is then off.
        const double nyquist = std::numbers::pi;
        const double hiCut = record[kHiCut];
        // The default of 22000 Hz fails the first test at any rate; at 32 kHz a setting of 20000
        // Hz fails the second, as half the rate is 16000 Hz.
        network.m_hiCutEnabled = ReverbModule::kHiCutOff * m_radiansPerHertz > hiCut && hiCut < nyquist;
        const double hiCutPole = ReverbModule::GetSectionPole(hiCut);
        // Equal B0 and B1 give a constant signal the gain 2 * B0 / (1 - A1) = 1 and cancel at half
        // the rate, so the section never lifts the loop above the line gain.
        network.m_hiCutB0 = (1.0 - hiCutPole) * 0.5;
        network.m_hiCutB1 = network.m_hiCutB0;
        network.m_hiCutA1 = hiCutPole;
        const double loCut = record[kLoCut];
        network.m_loCutEnabled = ReverbModule::kLoCutOff * m_radiansPerHertz < loCut && loCut < nyquist;
        const double loCutPole = ReverbModule::GetSectionPole(loCut);
        // The mirror case: B1 with the opposite sign removes a constant signal and leaves a gain
        // of 1 at half the rate, again never more than 1.
        network.m_loCutB0 = (1.0 + loCutPole) * 0.5;
        network.m_loCutB1 = -network.m_loCutB0;
        network.m_loCutA1 = loCutPole;

        network.m_dryGain = record[kDry];
        network.m_wetGain = record[kWet];
    }

    void CSimpleFDNReverb::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // GetScales needs the rate to turn milliseconds, seconds and hertz into samples and
        // radians.
        if (!HasSampleRate(m_sampleRate))
            return;
        if (m_records.SetCurrent(values, GetScales().data(), kNoField))
        {
            for (int i = 0; i < kParamsCount; ++i)
                m_values[i] = values.GetValue(i);
            m_hasSettings = true;
        }
        // Runs whatever SetCurrent answered: a ramp updates only the coefficients, so this call is
        // what brings the line count and the LFO rate up to the values.
        ApplySettings();
    }

    void CSimpleFDNReverb::OnInit(const CProcessingSettings&)
    {
        const double fs = m_sampleRate;
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // Has to be set before the GetScales calls below, which convert both cut-offs with it.
        if (HasSampleRate(fs))
            m_radiansPerHertz = 2.0 * std::numbers::pi / fs;
        const int channels = std::max(m_outputsCount, 0);
        m_network.Allocate(CFeedbackDelayNetwork::kMaxLinesLog2, 4, channels);
        // The lines hold the longest delay the LFO swings to (10 % beyond 200 ms) and the sample before it.
        const int preDelaySize = ReverbModule::GetBufferCount(0.2 * fs + 1.0);
        m_network.SetBufferSizes(preDelaySize, ReverbModule::GetBufferCount(0.1365 * fs + 1.0),
                                 ReverbModule::GetBufferCount(0.22 * fs + 2.0));
        m_network.m_inputGain = 0.25;
        for (int k = 0; k < static_cast<int>(m_network.m_taps.size()); ++k)
        {
            // The index relies on the 4 taps passed to Allocate matching the two four-entry
            // tables.
            CReflectionTap& tap = m_network.m_taps[k];
            tap.delay = ReverbModule::GetBufferCount(ReverbModule::kTapSeconds[k] * fs + 0.5);
            // More channels leave fewer taps for each, so the gain grows with their number: the
            // first tap has 0.1734 for one channel and 0.3468 for two.
            tap.gain = ReverbModule::kTapFactors[k] * channels;
        }
        m_network.m_modulationDepth = 0.1;

        // The network must not run on the construction values before the first parameter update (unnormalised
        // line gains of 1): the current settings, or the defaults, apply now.
        if (HasSampleRate(fs))
        {
            if (m_hasSettings)
                m_records.SetCurrent(CParamsValues(kParamsCount, m_values), GetScales().data(), kNoField);
            else
                m_records.SetDefaults(GetParamsInfo(), GetScales().data(), kNoField);
            ApplySettings();
        }
    }

    void CSimpleFDNReverb::OnReset()
    {
        // Clears sound and filter memory only; delays, gains and coefficients stay, so processing
        // goes on with the current settings.
        m_network.Reset();
    }

    void CSimpleFDNReverb::ProcessPlain(const CPlainChannels& channels)
    {
        // No ramp moves the values in such a block, so the coefficients already in the network
        // hold for all of it.
        ProcessPlainFrames(m_network, channels);
    }

    void CSimpleFDNReverb::CoreProcess(const CProcessContext& context)
    {
        RunModuleBlock(*this, *this, m_frameProcessor, context, false);
    }
} // namespace Pellam::Audio::DSP::Filters
