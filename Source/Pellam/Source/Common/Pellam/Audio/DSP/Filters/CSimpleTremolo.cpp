/*
 * Modulates each channel's gain with a sine oscillator of its own, read from a table by linear
 * interpolation. The base template supplies the parameter records and the tempo state;
 * UpdateSettings turns record 0 into oscillator frequencies and phase offsets, and ProcessFrame
 * takes depth and gain from the same record. InitChannels has to create the oscillators first,
 * since both loops run over however many exist.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"

#include <cstdint>

namespace Pellam::Audio::DSP::Filters
{
    namespace TremoloModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                // The order here, the enum and the array in GetScales must agree, as all three are
                // matched by position.
                const DataModel::Objects::CParamInfo infos[CSimpleTremolo::kParamsCount] = {
                    LFOModule::MakeDepthParam(),    LFOModule::MakeRateParam(5.0),
                    LFOModule::MakeSyncRateParam(), LFOModule::MakePercentParam("Spread", 0.0),
                    LFOModule::MakeSyncParam(),     LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleTremolo::kParamsCount);
            }();
            return table;
        }
    } // namespace TremoloModule

    CSimpleTremolo::CSimpleTremolo(const Config& config) : TLFOModule(config, TremoloModule::GetParamsTable(), false) {}

    CSimpleTremolo::CSimpleTremolo(const CSimpleTremolo& source)
        : IFilter(source), TLFOModule(source), m_oscillators(source.m_oscillators)
    {}

    CSimpleTremolo::~CSimpleTremolo() = default;

    IFilter* CSimpleTremolo::Clone() const
    {
        return new CSimpleTremolo(*this);
    }

    const IConstFilterProductInfo& CSimpleTremolo::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Tremolo", "1.1", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    std::array<double, CSimpleTremolo::kParamsCount> CSimpleTremolo::GetScales() const
    {
        // Depth is halved because the oscillator term spans 2: a Depth of 100 becomes 0.5, which
        // takes g from 1 down to 0.
        return {0.005, 1.0, 1.0, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimpleTremolo::UpdateSettings()
    {
        const int count = static_cast<int>(m_oscillators.size());
        // Without oscillators there is nothing to set, and the division by the count below would
        // have a zero divisor.
        if (count == 0)
            return;
        const double* record = m_records.m_values[0];
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        // Spread is shared out over the channels: two channels at 100 % get a step of 0.5 and so
        // offsets of -0.25 and 0.25.
        const double step = static_cast<float>((1.0 / count) * record[kSpread]);
        // With sync at 0 this vanishes, so Dephase has no effect on a free-running oscillator.
        const double shift = sync * sync * record[kDephase];
        for (int i = 0; i < count; ++i)
        {
            settings[1] = (i - 0.5) * step + shift;
            m_oscillators[i].SetFrequency(settings, m_sampleRate);
        }
    }

    void CSimpleTremolo::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double gain = record[kGain];
        // Scaled by sync, so a free-running oscillator is not pulled towards the host's position.
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        const int count = static_cast<int>(m_oscillators.size());
        Algorithm::CLFO* oscillators = m_oscillators.data();
        for (int i = 0; i < count; ++i)
        {
            Algorithm::CLFO& lfo = oscillators[i];
            const double position = lfo.NextPosition(correction);
            // The LFO value minus 1 (-2 to 0), formed from the table pair directly.
            const std::int64_t k = static_cast<std::int64_t>(position);
            // The mask wraps the index, so the neighbour of the last table entry is the first one.
            const std::int64_t mask = lfo.m_table.m_mask;
            const float t0 = lfo.m_table.m_data[k & mask];
            const float t1 = lfo.m_table.m_data[(k + 1) & mask];
            const float f = static_cast<float>(position - static_cast<double>(k));
            const float m = (t0 - 1.0f) + (t1 - t0) * f;
            // With Depth 50 the stored depth is 0.25: at the trough m is -2, g is 0.5 and the
            // sample is scaled by 0.25; at the crest m is 0 and only the gain remains.
            const double g = m * depth + 1.0;
            frame[i] = g * g * (frame[i] * gain);
        }
        // Runs once per frame and after the loop, so all channels of a frame share one correction.
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleTremolo::InitChannels(int count)
    {
        m_oscillators.resize(count, Algorithm::CLFO(LFOModule::kTableSize));
        // Oscillators kept by the resize are refilled too. The range of -1 to 1 is what
        // ProcessFrame relies on to keep g at or below 1.
        for (Algorithm::CLFO& lfo : m_oscillators)
            lfo.FillSine(-1.0f, 1.0f);
    }
} // namespace Pellam::Audio::DSP::Filters
