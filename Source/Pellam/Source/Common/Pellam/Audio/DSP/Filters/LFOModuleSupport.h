#pragma once

// What the LFO modules (tremolo, phaser, sweep filter, flanger, chorus) share around their oscillators: the
// parameter group and its descriptions, the ramp records, the tempo-following pieces, the private "LFO" output
// and the block cycle.

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters::LFOModule
{
    // The tables of the tremolo, phaser, sweep filter, flanger and chorus.
    inline constexpr int kTableSize = 4096;

    // --- The parameter group (each description as every LFO module declares it) ---

    DataModel::Objects::CParamInfo MakeDepthParam(const char* description = "");
    // 0 to 20 Hz on a curve that gives the slow rates most of the travel.
    DataModel::Objects::CParamInfo MakeRateParam(double defaultValue, const char* description = "");
    // The note values; position 0 is the slowest, 1 the fastest.
    DataModel::Objects::CParamInfo MakeSyncRateParam();
    DataModel::Objects::CParamInfo MakeSyncParam();
    DataModel::Objects::CParamInfo MakeGainParam();
    // A 0 to 100 % parameter shown without decimals ("Spread", "Dephase", "Feedback", "Dry-Wet" and kin).
    DataModel::Objects::CParamInfo MakePercentParam(const char* name, double defaultValue,
                                                    const char* description = "");
    // Marks the installed description as kept when presets load.
    void AddLockedMetadataTo(DataModel::Objects::CParamInfo& info);

    // The one private output, "LFO" (0 to 100 %), for the module's own interface.
    const CModuleParamsTable& GetPrivateOutputsInfo();

    // --- Parameter records ---

    // Fills record (N fields) from values: field f = values[f] × scales[f], the gain field FromdB(values[f]) (a
    // step record receives the gain's increment in dB per sample and so holds a factor per sample). Level 0 keeps
    // a field whose value is not finite, a step record takes it as no change. Nothing for a vector of another
    // count, except that a step record then holds no change.
    void ConvertParams(const Containers::IConstValueVector<double>& values, const double* scales, int gainField,
                       int count, double* record, bool step);
    // The same from the defaults of the installed descriptions.
    void ConvertDefaults(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos,
                         const double* scales, int gainField, int count, double* record);

    // The module's internal values (level 0) and the per-sample steps of the block's ramps (levels 1 and 2), one
    // field per parameter in table order. Every field moves additively, except the gain, a linear factor, which
    // is multiplied, so that a gain ramp is linear in decibels.
    template <int N> struct TParamRecords
    {
        static constexpr int kLevels = 3;

        // Level `level` takes one step of level `level` + 1.
        void Advance(int level, int gainField)
        {
            if (level < 0 || level >= kLevels - 1)
                return;
            double* values = m_values[level];
            const double* steps = m_values[level + 1];
            for (int f = 0; f < N; ++f)
                values[f] = f == gainField ? values[f] * steps[f] : values[f] + steps[f];
        }

        // Levels 1 and 2 from a block's ramp vector (ConvertParams as a step record); other levels are not kept.
        void SetSteps(const Containers::IConstValueVector<double>& values, const double* scales, int gainField,
                      int level)
        {
            if (level >= 1 && level < kLevels)
                ConvertParams(values, scales, gainField, N, m_values[level], true);
        }

        // Level 0 from a parameter vector; false, with nothing taken, for a vector of another count.
        bool SetCurrent(const Containers::IConstValueVector<double>& values, const double* scales, int gainField)
        {
            if (values.GetCount() != N)
                return false;
            ConvertParams(values, scales, gainField, N, m_values[0], false);
            return true;
        }

        // Level 0 from the defaults of the installed descriptions.
        void SetDefaults(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos,
                         const double* scales, int gainField)
        {
            ConvertDefaults(infos, scales, gainField, N, m_values[0]);
        }

        // Level 0 at 0 with a unit gain, the step levels at no change.
        void Clear(int gainField)
        {
            for (double* values : m_values)
            {
                for (int f = 0; f < N; ++f)
                    values[f] = 0.0;
                values[gainField] = 1.0;
            }
        }

        double m_values[kLevels][N] = {};
    };

    // --- Tempo ---

    // The LFO rate in Hz: rate, or with sync on the note value at the fractional syncRate index at the host
    // tempo.
    inline double GetFrequency(double rate, double sync, double syncRate, double quarterNotesPerSecond)
    {
        return sync > 0.5 ? Algorithm::GetInterpolatedSyncRate(syncRate) * quarterNotesPerSecond : rate;
    }

    // 90 % of a step in 10 ms.
    inline double GetSyncSmoothingCoefficient(double sampleRate)
    {
        return 1.0 - std::exp(-230.25850929940458 / sampleRate);
    }

    // One sample of the correction's glide toward its target.
    inline void SmoothSyncOffset(Algorithm::CTempoSyncState& state)
    {
        state.m_smoothedOffset = FlushDouble(
            (state.m_targetOffset - state.m_smoothedOffset) * state.m_smoothingCoefficient + state.m_smoothedOffset);
    }

    // --- The private output ---

    // The first channel's LFO value where the kernel reads it, without the spread: its phase with the smoothed
    // correction and, in sync mode, the dephase shift (in cycles) of the module's phase formula.
    inline float GetDisplayedValue(const Algorithm::CLFO& lfo, const Algorithm::CTempoSyncState& state, double sync,
                                   double dephaseShift)
    {
        const double increment = lfo.m_increment;
        double position = state.m_smoothedOffset * sync + lfo.GetPositionInSamples();
        if (increment != 0.0)
            position += lfo.GetTableSize() * (sync * dephaseShift) / increment;
        return lfo.GetValueAt(increment * position);
    }

    // --- The block cycle ---

    // One block of an LFO module M on its frame processor: the start values and ramps, the tempo (M::
    // FollowTransport), the frames, the end values and the phase wrap (M::WrapPhases). A context without the
    // streams leaves everything as it was.
    template <class M> void RunBlock(M& module, TFrameProcessor<double>& frames, const CProcessContext& context)
    {
        if (!frames.Prepare(module, context))
            return;
        module.FollowTransport(context.transport);
        frames.Process(module, module, context);
        if (context.variations != nullptr)
            module.SetInputProperties(context.variations->GetEndProperties());
        module.WrapPhases();
    }

    // --- The delay modules (flanger, chorus) ---

    // The line length (GetLineLength) of 60 ms.
    int GetDelayLineLength(double sampleRate);

    // The glide of the average delay: 90 % of a step in 50 ms (at once without a rate).
    inline double GetDelaySmoothingCoefficient(double sampleRate)
    {
        // ln 10 in single precision.
        return sampleRate > 0.0 ? 1.0 - std::exp(2.3025851249694824 / (sampleRate * -0.05)) : 1.0;
    }
} // namespace Pellam::Audio::DSP::Filters::LFOModule
