#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/CCombFilterGain.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CFunctionsComposition.h"

namespace Pellam::Audio::DSP::Algorithm
{
    // Gains, the current delay split into whole samples and a fraction, and one delay line per processed channel.
    struct CombFilterProc
    {
        // channelsCount lines of one element each.
        explicit CombFilterProc(int channelsCount);
        // Copies the lines with their samples and positions.
        CombFilterProc(const CombFilterProc& source);
        CombFilterProc& operator=(const CombFilterProc&) = delete;

        double m_dry = 1.0;
        // Mix / 100.
        double m_wet = 0.0;
        double m_fraction = 0.0;
        int m_integerDelay = 0;
        Core::Array<Core::TCircularBuffer<double>> m_lines;
    };
} // namespace Pellam::Audio::DSP::Algorithm

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Comb Filter": the input plus a copy of itself delayed by one period of Freq, mixed by Mix
    // (-100 to 100 %): y[n] = x[n] + Mix/100 · x[n - fs/Freq], the delayed sample interpolated linearly. Positive
    // mixes peak at the multiples of Freq, negative ones notch there. The delay glides to every new Freq (90 % of
    // the way in 50 ms); the mix follows its parameter and ramps without smoothing. Publishes its magnitude
    // response, linear and in dB.
    class CCombFilter : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kFreq = 0,
            kMix = 1,
            kParamsCount = 2
        };

        struct Config
        {
            // The same count for inputs and outputs.
            int channelsCount = 1;
        };

        explicit CCombFilter(const Config& config);
        CCombFilter(const CCombFilter& source);
        CCombFilter& operator=(const CCombFilter&) = delete;
        ~CCombFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The current delay, truncated.
        int GetTailSize() const override;
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Frame processor hooks. The ramp store holds two variation levels; further ones are ignored.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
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

        // Points output curve 0 and the composition's first slot at the response, its second slot at the shared dB
        // function.
        void LinkCurves();
        // Level `level` of the values; false, with nothing taken, without a sample rate or for a vector of too
        // few values.
        bool SetVariation(const Containers::IConstValueVector<double>& values, int level);

        CProcessInfo m_processInfo;
        Algorithm::CombFilterProc m_combProcessor;
        TFrameProcessor<double> m_frameProcessor;
        // p = Freq / fs, q = Mix / 100.
        CFilterParamsRamp m_values;
        double m_smoothingCoefficient = 0.0;
        double m_currentDelay = 0.0;
        double m_targetDelay = 0.0;
        // The longest delay the lines hold, in samples: targets beyond it are cut to it.
        double m_maxDelay = 0.0;
        Functions::CCombFilterGain m_response;
        Math::CFunctionsComposition m_dBComposition;
        CDirtyFlags m_curveDirtyFlags;
        COutputCurves m_outputCurves;
    };
} // namespace Pellam::Audio::DSP::Filters
