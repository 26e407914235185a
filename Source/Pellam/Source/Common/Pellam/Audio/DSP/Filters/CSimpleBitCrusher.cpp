/*
 * Reduces bit depth by quantising each sample, then sends it through a per-channel chain of
 * decimation stages with optional anti-alias filters. Record 0 of m_values holds the current
 * parameters and the higher records hold ramp steps; UpdateQuantiser and OnParamsChanged turn
 * record 0 into the quantiser scale and the channels' settings. OnInit must run before
 * OnParamsChanged, because it sizes the channels and finds the rate offset that the stage count
 * depends on. Each channel's state carries over from block to block until it is reset.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleBitCrusher.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Pellam::Audio::DSP::Filters
{
    namespace BitCrusherModule
    {
        // "1 bit;2 bits;...;31 bits;Off".
        std::string MakeBitDepthTexts()
        {
            // Gives 32 texts for the values 1 to 32, so the table numbers them from 1 and "Off"
            // falls on 32.
            std::string texts = "1 bit";
            for (int bits = 2; bits <= 31; ++bits)
                texts += ";" + std::to_string(bits) + " bits";
            return texts + ";Off";
        }

        const CModuleParamsTable& GetParamsTable()
        {
            // Built at the first call, which the language makes thread-safe for a local static,
            // and then shared by all instances.
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CEnumToText;
                using DataModel::Objects::CParamInfo;
                const CParamInfo infos[CSimpleBitCrusher::kParamsCount] = {
                    CParamInfo(kIntegerParam, 1.0, 32.0, 32.0, "Bit Depth", "", "",
                               std::make_unique<CEnumToText>(MakeBitDepthTexts().c_str(), 1).release()),
                    // The travel runs from the lowest rate to "None".
                    CParamInfo(
                        kIntegerParam, 0.0, 7.0, 0.0, "Decimation", "", "",
                        std::make_unique<CEnumToText>("None;~20kHz;~10kHz;~5kHz;~3kHz;~1.5kHz;~700Hz;~300Hz", 0)
                            .release(),
                        std::make_unique<DataModel::Objects::CLinearPositionMapper>(kIntegerParam, 7.0, 0.0).release()),
                    CParamInfo(
                        kIntegerParam, 0.0, 6.0, 0.0, "Anti Alias", "", "",
                        std::make_unique<CEnumToText>("None;Weak;Light;Normal;Medium;Strong;Full", 0).release())};
                return CModuleParamsTable(infos, CSimpleBitCrusher::kParamsCount);
            }();
            return table;
        }

        // The octaves between the host rate and 44.1 kHz, to the nearest (halves away from 0 towards +).
        int GetRateOffset(double sampleRate)
        {
            // Written as a negated comparison so that NaN also returns 0.
            if (!(sampleRate > 0.0))
                return 0;
            // This is log2(rate / 44100) + 0.5, cut to an integer: 44.1 kHz gives 0, 48 kHz gives
            // 0.62 and so 0, 96 kHz gives 1.62 and so 1, 192 kHz gives 2. The clamp keeps the cast
            // defined even for an infinite rate.
            const double octaves = std::log(sampleRate * 0.000022675736961451248) * 1.4426950408889634 + 0.5;
            return static_cast<int>(std::clamp(octaves, -64.0, 64.0));
        }
    } // namespace BitCrusherModule

    // All kMaxStages stages are created here, so a later change of the stage count only moves an
    // integer and allocates nothing.
    CBitCrusherChannel::CBitCrusherChannel() : m_stages(kMaxStages)
    {
        Reset();
    }

    // Clears signal state only; the stage count and the anti-alias choice stay as set.
    void CBitCrusherChannel::Reset()
    {
        for (Algorithm::COversamplingStage& stage : m_stages)
            stage.Reset();
        std::fill(std::begin(m_firstOfPair), std::end(m_firstOfPair), 0.0);
        std::fill(std::begin(m_pairCounters), std::end(m_pairCounters), 0);
        std::fill(std::begin(m_queuePositions), std::end(m_queuePositions), 0);
        std::fill(std::begin(m_queueCounts), std::end(m_queueCounts), 0);
        std::fill(std::begin(m_queues), std::end(m_queues), 0.0);
    }

    void CBitCrusherChannel::SetAntiAlias(int level)
    {
        m_antiAlias = level > 0;
        if (!m_antiAlias)
            return;
        // The designs go to every stage, not just those in use, so a stage that a later
        // SetStagesCount brings in already has its filters. Level 0 returns before this and leaves
        // the old designs in place.
        const int order = std::min(level, 6);
        for (Algorithm::COversamplingStage& stage : m_stages)
        {
            stage.m_up.SetDesign(order, false);
            stage.m_down.SetDesign(order, false);
        }
    }

    void CBitCrusherChannel::SetStagesCount(int count)
    {
        count = std::clamp(count, 0, kMaxStages);
        // Only the stages being dropped are cleared: going from 5 to 2 resets stages 2, 3 and 4,
        // so they do not resume with half a pair or a filled queue when they come back. When the
        // count grows, the loop does not run.
        for (int i = count; i < m_stagesCount; ++i)
        {
            m_pairCounters[i] = 0;
            m_queueCounts[i] = 0;
        }
        m_stagesCount = count;
    }

    CSimpleBitCrusher::CSimpleBitCrusher(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)),
          m_channels(static_cast<std::size_t>(std::max(channelsCount, 0)))
    {
        SetInputParamsInfo(BitCrusherModule::GetParamsTable());
    }

    // The record comes along, so that a ramp of the copy's first block starts from the source's values.
    CSimpleBitCrusher::CSimpleBitCrusher(const CSimpleBitCrusher& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_quantiser(source.m_quantiser), m_step(source.m_step),
          m_channels(source.m_channels), m_rateOffset(source.m_rateOffset)
    {
        // The rows of a two-dimensional array lie end to end, so one copy takes every level.
        std::copy(&source.m_values[0][0], &source.m_values[0][0] + kLevels * kParamsCount, &m_values[0][0]);
    }

    CSimpleBitCrusher::~CSimpleBitCrusher() = default;

    IFilter* CSimpleBitCrusher::Clone() const
    {
        return new CSimpleBitCrusher(*this);
    }

    const IConstFilterProductInfo& CSimpleBitCrusher::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Bit Crusher", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CSimpleBitCrusher::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CSimpleBitCrusher::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // Level 0 is refused because it holds the values themselves, which OnParamsChanged writes.
        if (level < 1 || level >= kLevels)
            return;
        // A vector of another count gives steps that change nothing, rather than leaving an earlier block's.
        const bool taken = values.GetCount() == kParamsCount;
        for (int i = 0; i < kParamsCount; ++i)
            m_values[level][i] = taken ? values.GetValue(i) : 0.0;
    }

    void CSimpleBitCrusher::AdvanceVariation(int level)
    {
        // The last level has no record above it to add. With a bit-depth step of -0.125 in record
        // 1, eight calls for level 0 take a depth of 16 to 15. The quantiser follows only when
        // UpdateQuantiser reads the record again.
        if (level < 0 || level >= kLevels - 1)
            return;
        for (int i = 0; i < kParamsCount; ++i)
            m_values[level][i] += m_values[level + 1][i];
    }

    void CSimpleBitCrusher::UpdateQuantiser()
    {
        const int bits = ToIntegerParam(m_values[0][kBitDepth], 1, 32);
        // For 16 bits the scale is 2^15 = 32768 and the step 1/32768; for 1 bit both are 1. "Off"
        // is marked by a scale of 0, which no depth below 32 can give, since their scales start at
        // 1.
        m_quantiser = bits >= 32 ? 0.0 : std::ldexp(1.0, bits - 1);
        m_step = bits >= 32 ? 1.0 : std::ldexp(1.0, 1 - bits);
    }

    void CSimpleBitCrusher::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate))
            return;
        // Values of another count leave the record as it was, but everything below is still
        // derived again from it.
        if (values.GetCount() == kParamsCount)
            for (int i = 0; i < kParamsCount; ++i)
                m_values[0][i] = values.GetValue(i);
        UpdateQuantiser();

        // Below the host rate's offset the count stays at 0: very low host rates would make it negative.
        int stages = ToIntegerParam(m_values[0][kDecimation], 0, 7);
        // "None" must skip the offset, or a 96 kHz host would get one stage from it. Otherwise
        // Decimation 3 gives 3 stages at 44.1 kHz and 4 at 96 kHz, which keeps the resulting rate
        // near the one in the text.
        if (stages != 0)
            stages = std::clamp(stages + m_rateOffset, 0, CBitCrusherChannel::kMaxStages);
        const int antiAlias = ToIntegerParam(m_values[0][kAntiAlias], 0, 6);
        for (CBitCrusherChannel& channel : m_channels)
        {
            channel.SetStagesCount(stages);
            channel.SetAntiAlias(antiAlias);
        }
    }

    void CSimpleBitCrusher::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // Existing channels keep their state; added ones get their stage count and anti-alias
        // level from the loop in OnParamsChanged.
        m_channels.resize(static_cast<std::size_t>(std::max(m_outputsCount, 0)));
        m_rateOffset = BitCrusherModule::GetRateOffset(m_sampleRate);
    }

    void CSimpleBitCrusher::OnReset()
    {
        for (CBitCrusherChannel& channel : m_channels)
            channel.Reset();
    }

    // The anti-alias choice is a template argument, so it is made once per channel and block
    // instead of for each sample.
    template <bool kAntiAlias>
    void CSimpleBitCrusher::RunChannel(CBitCrusherChannel& channel, const float* input, float* output, int samplesCount,
                                       double q, double step)
    {
        for (int i = 0; i < samplesCount; ++i)
        {
            const double y = channel.Run<kAntiAlias>(Quantise(input[i], q, step));
            // Flushed again after narrowing, because a value such as 1e-40 is normal as a double
            // but subnormal as a float.
            output[i] = FlushFloat(static_cast<float>(FlushDouble(y)));
        }
    }

    void CSimpleBitCrusher::ProcessPlain(const CPlainChannels& channels)
    {
        // The smaller count guards both sides: neither a missing channel state nor a missing
        // buffer is touched.
        const int count = std::min(channels.count, static_cast<int>(m_channels.size()));
        for (int c = 0; c < count; ++c)
        {
            CBitCrusherChannel& channel = m_channels[static_cast<std::size_t>(c)];
            if (channel.IsAntiAliased())
                RunChannel<true>(channel, channels.in[c], channels.out[c], channels.samplesCount, m_quantiser, m_step);
            else
                RunChannel<false>(channel, channels.in[c], channels.out[c], channels.samplesCount, m_quantiser, m_step);
        }
    }

    void CSimpleBitCrusher::CoreProcess(const CProcessContext& context)
    {
        RunModuleBlock(*this, *this, m_frameProcessor, context, true);
    }
} // namespace Pellam::Audio::DSP::Filters
