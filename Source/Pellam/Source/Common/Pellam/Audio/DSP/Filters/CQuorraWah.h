#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CBiquadGain.h"
#include "Pellam/Math/CFunctionsComposition.h"

#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Quorra Wah": every channel through one resonant peaking filter and a gain; the pedal
    // position, from 0 (heel) to 1 (toe), moves every filter setting from its "Lo" value to its "Hi" value
    // geometrically. In auto mode an envelope follower on the input moves the pedal from the set position, up or
    // down with the sign of "Depth". Publishes the effective position ("Pedal Position") and the filter's
    // response at heel, at the current position and at toe.
    class CQuorraWah : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kInGain = 0,
            kOutGain = 1,
            kPosition = 2,
            kAutoMode = 3,
            kDepth = 4,
            kSensitivity = 5,
            kAttack = 6,
            kRelease = 7,
            kLoFreq = 8,
            kLoBW = 9,
            kLoPeak = 10,
            kLoGain = 11,
            kHiFreq = 12,
            kHiBW = 13,
            kHiPeak = 14,
            kHiGain = 15,
            kParamsCount = 16
        };

        // The output curves, in order.
        enum
        {
            kMinCurve = 0,
            kCurrentCurve = 1,
            kMaxCurve = 2,
            kCurvesCount = 3
        };

        explicit CQuorraWah(int channelsCount);
        // Carries the source's values, filter and follower settings; the envelope starts at 0.
        CQuorraWah(const CQuorraWah& source);
        CQuorraWah& operator=(const CQuorraWah&) = delete;
        ~CQuorraWah() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // In auto mode 3 × the release time in whole samples, else 0.
        int GetTailSize() const override;
        void UpdateOutputs() override;
        void UpdateOutputObjects() override;
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
        GetPrivateOutputParamsInfo() const override;
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Frame processor hooks: two ramp levels. Gains and peaks move by factors, position, frequencies and
        // bandwidths by increments; the rest take their end values at the block's end.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(double* frame);
        // ProcessFrame for N channels known in advance (0: the module's own count).
        template <int N> void RunFrame(double* frame);
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

        double GetEnvelope() const { return m_envelope; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        // Clears the filters; the envelope keeps its value.
        void ProcessSilence(int samplesCount) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        static constexpr int kLevels = 3;

        // The filter's settings: linear gains and peak amplitudes, centres in radians per sample, half bandwidths
        // in octaves.
        struct CFilterModel
        {
            double gain = 1.0;
            double loGain = 1.0;
            double hiGain = 1.0;
            double loFrequency = 0.1;
            double hiFrequency = 0.5;
            double loHalfBandwidth = 0.1;
            double hiHalfBandwidth = 0.5;
            double loPeak = 1.0;
            double hiPeak = 1.0;
        };

        // b0, b1, b2 and the feedback coefficients a1, a2 of y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
        struct CCoefficients
        {
            double b0 = 0.0;
            double b1 = 0.0;
            double b2 = 0.0;
            double a1 = 0.0;
            double a2 = 0.0;
        };

        struct CFilterState
        {
            double x1 = 0.0;
            double x2 = 0.0;
            double y1 = 0.0;
            double y2 = 0.0;
        };

        // values (parameter order) into record level: the values themselves for level 0, a ramp's per-sample
        // changes otherwise.
        void Convert(const double* values, int level);
        // Model, follower and auto flag from record 0 (the auto flag only when deriveAuto).
        void ApplyRecord(bool deriveAuto);
        // The geometric paths from the model's Lo and Hi settings.
        void UpdateLogRatios();
        // The pedal position from the set position and the envelope.
        double GetEffectivePosition(double position, double envelope) const;
        // The peaking section at centre w, half bandwidth h and peak amplitude A.
        static CCoefficients GetSection(double w, double h, double peak);
        // The section and gain at position p between the Lo and Hi settings.
        CCoefficients GetFilterAt(double p, double& gain) const;
        // Stores the section, its numerator times gain, in curve; true when anything changed.
        static bool SetCurve(Functions::CBiquadGain& curve, const CCoefficients& section, double gain);
        void LinkCurves();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        double m_releaseCoefficient = 0.0;
        double m_attackCoefficient = 0.0;
        int m_releaseLength = 0;
        double m_envelope = 0.0;
        CCoefficients m_coefficients;
        CFilterModel m_model;
        // ln(Hi / Lo) of frequency, half bandwidth, peak and gain: the geometric paths of the pedal.
        double m_logRatios[4] = {};
        // ln(2 + sensitivity²), which scales the follower's curve.
        double m_logSensitivity = 0.0;
        // The coefficients hold for the model as it is (reset while auto mode or a ramp moves the filter).
        bool m_coefficientsValid = false;
        std::vector<CFilterState> m_states;
        double m_inverseSampleRate = 0.0;
        double m_records[kLevels][kParamsCount] = {};
        bool m_hasParams = false;
        bool m_autoActive = false;
        Functions::CBiquadGain m_curveGains[kCurvesCount];
        Math::CFunctionsComposition m_curves[kCurvesCount];
        bool m_curvesDirty = false;
        CDirtyFlags m_curveFlags;
        COutputCurves m_outputCurves;
        CParamsValues m_outputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
