#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/ButterworthFilterProc.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CFilterCascadeGainResponse.h"
#include "Pellam/Math/CFunctionsComposition.h"

#include <limits>

namespace Pellam::Audio::DSP::Filters
{
    // The base of the modules that run every channel through a Butterworth cascade of variable order: "Frequency"
    // (the cut-off) and an order from 0 to the maximum given at construction ("Slope", in steps of 6 dB per
    // octave). The order ramps like the frequency, and a fractional order blends the structures of its two whole
    // neighbours (see ButterworthFilterProc), so that a change of slope morphs instead of switching. Publishes the
    // magnitude of the cascade of the order rounded up, linear and in dB.
    //
    // A derived module brings its design, UpdateCoefficients, which fills the sections and the first-order
    // section for the current w and N: it starts with BeginDesign and ends with EndDesign. The modules derive
    // through TButterworthModule.
    class CButterworthFilter : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kFrequency = 0,
            kSlope = 1,
            kParamsCount = 2
        };

        struct Create
        {
            // The same count for inputs and outputs.
            int channelsCount = 1;
            // The largest order.
            int maxOrder = 1;
        };

        ~CButterworthFilter() override;

        const IProcessInfo& GetProcessInfo() const override;
        // Refreshes the gain curve when a design ran since the last call; the curves are marked dirty only when
        // the cascade differs from what they show.
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Level `level` of the parameter values: 0 the current ones, above the block's per-sample differences.
        void SetVariation(const Containers::IConstValueVector<double>& values, int level);
        // Level `level` moves by level `level` + 1.
        void AdvanceVariation(int level) { m_values.Advance(level, false); }
        // Frame processor hooks: the variations and the kernel.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
        {
            if (level > 0)
                SetVariation(values, level);
        }
        void ProcessFrame(double* frame)
        {
            const int count = m_cascade.m_States.GetCount();
            Algorithm::ButterworthFilterProc<double>::CState* states = m_cascade.m_States.GetItems();
            for (int c = 0; c < count; ++c)
                m_cascade.ProcessSample(states[c], frame[c]);
        }
        // A block without ramps on plain arrays (see RunPlainBlock), channel after channel.
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        explicit CButterworthFilter(const Create& create);
        CButterworthFilter(const CButterworthFilter& source);
        CButterworthFilter& operator=(const CButterworthFilter&) = delete;

        // A count of 0 changes nothing; any other clears the memories.
        void ProcessSilence(int samplesCount) override;
        // The silence cleared the memories, and nothing else moves between blocks.
        bool IsIdleAfterSilence() override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;

        // A derived module's OnParamsChanged: true when the values were taken as level 0 and the module should
        // design.
        bool TakeParams(const Containers::IConstValueVector<double>& values);

        // A derived module's CoreProcess: the block through the frame processor, module's ApplyParamsVariation
        // designing before every sample of a ramp, then the block's end values. Blocks on plain arrays skip the
        // frame processor's cursors, with ramps or without.
        template <class M> void ProcessBlock(M& module, const CProcessContext& context)
        {
            if (!RunPlainRampBlock(module, *this, context, m_frameProcessor.GetInputsCount(),
                                   m_frameProcessor.GetOutputsCount()))
                RunModuleBlock(module, *this, m_frameProcessor, context, true);
        }

        // The design's common part for w and N: the cascade's structure and weights, every channel's structure, and
        // the sine and cosine of w (limited below half the sample rate). Returns the number of sections the
        // derived design fills and the sines of their pole angles, (i + 0.5) · m_cascade.m_AngleStep.
        struct CDesign
        {
            int sectionsCount;
            double sine;
            double cosine;
            // sin((i + 0.5) · m_cascade.m_AngleStep) of every section i.
            const double* poleSines;
        };
        CDesign BeginDesign();
        // The design's sections in order: fill(alpha, g, section) with alpha = sin w times the section's pole
        // sine and g = 1 / (1 + alpha).
        template <class F> void DesignSections(const CDesign& design, F fill)
        {
            Algorithm::BiquadSection<double>* sections = m_cascade.m_Sections.GetItems();
            for (int i = 0; i < design.sectionsCount; ++i)
            {
                const double alpha = design.poleSines[i] * design.sine;
                fill(alpha, 1.0 / (1.0 + alpha), sections[i]);
            }
        }
        void EndDesign() { m_coefficientsChanged = true; }
        // The derived module's design for the current w and N.
        virtual void UpdateCoefficients() = 0;

        Algorithm::ButterworthFilterProc<double> m_cascade;

    private:
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        // Points the outputs at the responses and the dB composition at the gain and the shared dB function; both
        // curves start dirty.
        void LinkCurves();
        // The order a design can run: within 0 and the maximum, 0 for a value that is not a number.
        double GetDesignOrder() const;

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        // 2π / sample rate.
        double m_angularFactor = 0.0;
        // p = w, the angular cut-off; q = N, the order.
        CFilterParamsRamp m_values;
        int m_maxOrder;
        // A design has run, so OnInit can restore the structure of the current order.
        bool m_designed = false;
        // The sines of the pole angles of the order they were computed for (none yet: not a number).
        Core::Array<double> m_poleSines;
        double m_poleSinesOrder = std::numeric_limits<double>::quiet_NaN();
        Functions::CFilterCascadeGainResponse m_gainResponse;
        Math::CFunctionsComposition m_gaindBResponse;
        bool m_coefficientsChanged = false;
        CDirtyFlags m_curveDirtyFlags;
        COutputCurves m_outputCurves;
    };

    // The base of each Butterworth module M: its design, M::UpdateCoefficients, runs at every parameter change
    // and, while a block ramps the parameters, before every sample, called directly so that a ramp pays no
    // virtual call per sample.
    template <class M> class TButterworthModule : public CButterworthFilter
    {
    public:
        // Frame processor hook: a design before every sample of a ramp.
        void ApplyParamsVariation() { static_cast<M&>(*this).M::UpdateCoefficients(); }

    protected:
        explicit TButterworthModule(const Create& create) : CButterworthFilter(create) {}
        TButterworthModule(const TButterworthModule& source) : IFilter(source), CButterworthFilter(source) {}

        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override
        {
            if (TakeParams(values))
                static_cast<M&>(*this).M::UpdateCoefficients();
        }
        void CoreProcess(const CProcessContext& context) override { ProcessBlock(static_cast<M&>(*this), context); }
    };
} // namespace Pellam::Audio::DSP::Filters
