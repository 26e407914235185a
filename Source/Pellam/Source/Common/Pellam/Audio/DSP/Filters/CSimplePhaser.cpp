/*
 * Runs each channel through a chain of all-pass sections whose common coefficient is swung by that
 * channel's own LFO, then mixes the result with the input. UpdateSettings turns record 0 into LFO
 * settings and section counts, and ProcessFrame uses them sample by sample together with the
 * depth, feedback, mix and gain it reads straight from the record. InitChannels has to create the
 * channels first, since without any UpdateSettings does nothing. Silence and resets both go
 * through ClearSections.
 */
#include "Pellam/Audio/DSP/Filters/CSimplePhaser.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Filters
{
    namespace PhaserModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                // The rows share their order with the parameter enum and with the factors in
                // GetScales; moving one means moving all three.
                const DataModel::Objects::CParamInfo infos[CSimplePhaser::kParamsCount] = {
                    LFOModule::MakePercentParam("Intensity", 50.0),
                    LFOModule::MakeDepthParam(),
                    LFOModule::MakeRateParam(5.0),
                    LFOModule::MakeSyncRateParam(),
                    LFOModule::MakePercentParam("Spread", 0.0),
                    LFOModule::MakePercentParam("Feedback", 0.0),
                    LFOModule::MakePercentParam("Dry-Wet", 50.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimplePhaser::kParamsCount);
            }();
            return table;
        }
    } // namespace PhaserModule

    CSimplePhaser::CSimplePhaser(const Config& config) : TLFOModule(config, PhaserModule::GetParamsTable(), true) {}

    CSimplePhaser::CSimplePhaser(const CSimplePhaser& source)
        : IFilter(source), TLFOModule(source), m_channels(source.m_channels)
    {}

    CSimplePhaser::~CSimplePhaser() = default;

    IFilter* CSimplePhaser::Clone() const
    {
        return new CSimplePhaser(*this);
    }

    const IConstFilterProductInfo& CSimplePhaser::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Phaser", "1.1", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    std::array<double, CSimplePhaser::kParamsCount> CSimplePhaser::GetScales() const
    {
        return {0.32, 0.01, 1.0, 1.0, 0.01, 0.01, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimplePhaser::UpdateSettings()
    {
        const int count = static_cast<int>(m_channels.size());
        // Returning here also keeps the division by count below away from zero.
        if (count == 0)
            return;
        const double* record = m_records.m_values[0];
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        // The spread is divided into equal phase steps: at 100 % four channels lie 0.25 of a cycle
        // apart.
        const float step = static_cast<float>((1.0 / count) * record[kSpread]);
        // Going back half a step puts two channels evenly around the common phase: at full spread
        // the step is 0.5 and they sit at -0.25 and +0.25. The dephase term counts only in
        // proportion to sync.
        const double base = (record[kDephase] - 0.25) * sync + static_cast<float>(-0.5 * step);

        // A negative intensity runs no section; one of 32 sections or more runs all of them.
        const double sections = std::max(record[kIntensity], 0.0);
        // The comparison comes before the cast, so a value too large for an int is never
        // converted.
        const int stagesCount = sections >= kMaxStages ? kMaxStages : static_cast<int>(sections);
        // An intensity of 51 gives 16.32 sections: 16 whole ones and one at weight 0.32. With all
        // 32 running the weight must be 0, because the partial section would use index 32, past
        // the end of the memories.
        const double lastStageWeight = stagesCount == kMaxStages ? 0.0 : sections - stagesCount;

        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = m_channels[i];
            settings[1] = static_cast<float>(i * step) + base;
            channel.lfo.SetFrequency(settings, m_sampleRate);
            channel.stagesCount = stagesCount;
            channel.lastStageWeight = lastStageWeight;
        }
    }

    void CSimplePhaser::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double feedback = std::clamp(record[kFeedback], -kMaxLoopFeedback, kMaxLoopFeedback);
        const double wet = record[kDryWet];
        const double gain = record[kGain];
        // With sync off the product is 0 and the LFO runs without correction.
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        const int count = static_cast<int>(m_channels.size());
        SChannel* channels = m_channels.data();
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = channels[i];
            const double k = depth * channel.lfo.GetValueAt(channel.lfo.NextPosition(correction));
            const double x = frame[i];
            // The loop feeds back the previous sample's output, as the current one is not known
            // until the chain has run.
            double t = FlushDouble(channel.feedbackSample * feedback + x);
            double* inputs = channel.inputMemories;
            double* outputs = channel.outputMemories;
            const int stages = channel.stagesCount;
            for (int j = 0; j < stages; ++j)
            {
                // y[n] = k (y[n-1] - x[n]) + x[n-1]: the all-pass (z^-1 - k) / (1 - k z^-1).
                const double u = FlushDouble((outputs[j] - t) * k + inputs[j]);
                // u has been computed from the old memories, so they can be replaced now. t is
                // stored as this section's input before it becomes the input of the next one.
                outputs[j] = u;
                inputs[j] = t;
                t = u;
            }
            if (channel.lastStageWeight != 0.0)
            {
                const double u = FlushDouble((outputs[stages] - t) * k + inputs[stages]);
                outputs[stages] = u;
                inputs[stages] = t;
                // Blends between the chain without the extra section and with it, so a ramped
                // intensity brings a section in gradually instead of switching it.
                t = t + (u - t) * channel.lastStageWeight;
            }
            // Taken before the dry-wet mix and the gain, so neither of them changes the loop's
            // gain.
            channel.feedbackSample = t;
            frame[i] = ((t - x) * wet + x) * gain;
        }
        // Called once per frame after the last channel, so that all channels see the same offset
        // within a frame.
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimplePhaser::ClearSections()
    {
        // Clears all 32 slots and not just those in use, so a section that joins later does not
        // start from old samples.
        for (SChannel& channel : m_channels)
        {
            channel.feedbackSample = 0.0;
            std::fill(std::begin(channel.inputMemories), std::end(channel.inputMemories), 0.0);
            std::fill(std::begin(channel.outputMemories), std::end(channel.outputMemories), 0.0);
        }
    }

    void CSimplePhaser::ProcessSilence(int samplesCount)
    {
        ClearSections();
        TLFOModule::ProcessSilence(samplesCount);
    }

    void CSimplePhaser::InitChannels(int count)
    {
        // Channels that already exist keep their state when the count grows; only added ones are
        // copied from the prototype.
        m_channels.resize(count, SChannel(Algorithm::CLFO(LFOModule::kTableSize)));
        // With the sine between -1 and 1, the all-pass coefficient swings between minus and plus
        // the depth.
        for (SChannel& channel : m_channels)
            channel.lfo.FillSine(-1.0f, 1.0f);
    }

    void CSimplePhaser::OnReset()
    {
        TLFOModule::OnReset();
        ClearSections();
    }
} // namespace Pellam::Audio::DSP::Filters
