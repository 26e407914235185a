#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CCombFilterIIRGain.h"
#include "Pellam/Math/CFunctionsComposition.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Comb Filter IIR": a feedback comb, y[n] = x[n] + g·y[n - d], whose delay d is one period of
    // "Freq", so that its resonances fall on that frequency and its multiples (between them for a negative
    // "Feedback"). The delay is read between two taps and glides to a new period through a one-pole smoother
    // that covers 90 % of a step in 50 ms, so a change of frequency sweeps the resonances. Every channel has its
    // own line; frequency and feedback ramp linearly inside blocks. Publishes the response of its dry and delayed
    // paths, linear and in dB.
    class CCombFilterIIR : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kFreq = 0,
            kFeedback = 1,
            kParamsCount = 2
        };

        struct Config
        {
            // The same count for inputs and outputs.
            int channelsCount = 1;
        };

        explicit CCombFilterIIR(const Config& config);
        // A full copy, the lines with their samples and the smoothed delay included.
        CCombFilterIIR(const CCombFilterIIR& source);
        CCombFilterIIR& operator=(const CCombFilterIIR&) = delete;
        ~CCombFilterIIR() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The whole samples of the current delay.
        int GetTailSize() const override;
        // Refreshes the curves when the gains or the target delay changed; the feedback takes no part in them.
        void UpdateOutputObjects() override;
        const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetOutputCurvesInfo() const override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Level `level` of the parameter values: 0 the current ones (Freq / sample rate and Feedback / 100),
        // above the block's per-sample differences. Ignored until the module knows its sample rate.
        void SetVariation(const Containers::IConstValueVector<double>& values, int level);
        // Level `level` moves by level `level` + 1.
        void AdvanceVariation(int level) { m_values.Advance(level, false); }
        // Frame processor hooks: the variations, the derived values and the kernel.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
        {
            if (level > 0)
                SetVariation(values, level);
        }
        void ApplyParamsVariation();
        void ProcessFrame(double* frame);

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        void LinkCurves();

        CProcessInfo m_processInfo;
        double m_dryGain = 1.0;
        double m_wetGain = 0.0;
        // g, the feedback factor in use.
        double m_feedback = 0.0;
        double m_delayFraction = 0.0;
        int m_delayWhole = 0;
        Core::Array<Core::TCircularBuffer<double>> m_lines;
        TFrameProcessor<double> m_frameProcessor;
        // p = Freq / sample rate; q = g.
        CFilterParamsRamp m_values;
        double m_smoothingCoefficient = 0.0;
        // d, the smoothed delay in samples, and D, where it glides to: 1 / p, at least 1 sample.
        double m_currentDelay = 0.0;
        double m_targetDelay = 0.0;
        // The longest delay the lines can read between two taps; a longer target is cut to it.
        double m_maxDelay = 0.0;
        Functions::CCombFilterIIRGain m_gainResponse;
        Math::CFunctionsComposition m_gaindBResponse;
        CDirtyFlags m_curveDirtyFlags;
        COutputCurves m_outputCurves;
    };
} // namespace Pellam::Audio::DSP::Filters
