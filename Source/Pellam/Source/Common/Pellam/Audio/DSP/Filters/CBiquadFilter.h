#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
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
#include "Pellam/Math/CBiquadGain.h"
#include "Pellam/Math/CBiquadPhaseShift.h"
#include "Pellam/Math/CFunctionsComposition.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Pellam::Audio::DSP::Algorithm
{
    // One second-order section run on every channel: shared coefficients, y = b0·x + b1·x1 + b2·x2 + a1·y1 +
    // a2·y2, and one memory record per channel.
    class BiquadFilterProc
    {
    public:
        // channelsCount zeroed memories, all coefficients 0.
        explicit BiquadFilterProc(int channelsCount);
        // Coefficients and memories; the copy's storage holds exactly the source's records.
        BiquadFilterProc(const BiquadFilterProc& source);
        BiquadFilterProc& operator=(const BiquadFilterProc&) = delete;

        // Exactly count memory records: those kept keep their values, those added start at 0.
        void SetChannelsCount(int count);
        void ClearMemories();

        // Channels 0 .. memory count - 1 of the frame, in place. Results too small to matter become 0.
        void ProcessFrame(double* frame)
        {
            const double b0 = m_coefficients.b0;
            const double b1 = m_coefficients.b1;
            const double b2 = m_coefficients.b2;
            const double a1 = m_coefficients.a1;
            const double a2 = m_coefficients.a2;
            const int count = m_memories.GetCount();
            BiquadSectionState<double>* memories = m_memories.GetItems();
            for (int c = 0; c < count; ++c)
            {
                BiquadSectionState<double>& m = memories[c];
                const double x = frame[c];
                const double y = Detail::FlushToZero(b0 * x + b1 * m.x1 + b2 * m.x2 + a1 * m.y1 + a2 * m.y2);
                m.x2 = m.x1;
                m.x1 = x;
                m.y2 = m.y1;
                m.y1 = y;
                frame[c] = y;
            }
        }

        // count samples of one channel below the memory count, as ProcessFrame would take them one by one, the
        // results written as the frame processor writes them.
        void ProcessChannel(int channel, const float* input, float* output, int count);

        // The same with each result y handed to toOutput (int i, double y).
        template <class Out> void ProcessChannelTo(int channel, const float* input, Out toOutput, int count)
        {
            // The memories stay in registers for the whole block.
            const double b0 = m_coefficients.b0;
            const double b1 = m_coefficients.b1;
            const double b2 = m_coefficients.b2;
            const double a1 = m_coefficients.a1;
            const double a2 = m_coefficients.a2;
            BiquadSectionState<double> m = m_memories[channel];
            for (int i = 0; i < count; ++i)
            {
                const double x = input[i];
                const double y = Detail::FlushToZero(b0 * x + b1 * m.x1 + b2 * m.x2 + a1 * m.y1 + a2 * m.y2);
                m.x2 = m.x1;
                m.x1 = x;
                m.y2 = m.y1;
                m.y1 = y;
                toOutput(i, y);
            }
            m_memories[channel] = m;
        }

        BiquadSection<double> m_coefficients;
        Core::Array<BiquadSectionState<double>> m_memories;
    };
} // namespace Pellam::Audio::DSP::Algorithm

namespace Pellam::Audio::DSP::Filters
{
    // The base of the modules that run one biquad per channel (band-pass, resonant low- and high-pass, shelves):
    // channel handling, the sample loop, silence and reset, cloning, and three response curves (linear gain, gain
    // in dB and phase in turns). The modules derive through TBiquadModule.
    class CBiquadFilter : public CBaseCoreDSPFilter
    {
    public:
        struct Create
        {
            // The same count for inputs and outputs.
            int channelsCount = 1;
        };

        ~CBiquadFilter() override;

        const IProcessInfo& GetProcessInfo() const override;
        // Refreshes the curves when the coefficients were recomputed since the last call, marking dirty only the
        // curves whose coefficients differ.
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Frame processor kernel.
        void ProcessFrame(double* frame) { m_section.ProcessFrame(frame); }
        // A block without ramps on plain arrays (see RunPlainBlock), channel after channel.
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        explicit CBiquadFilter(const Create& create);
        CBiquadFilter(const CBiquadFilter& source);
        CBiquadFilter& operator=(const CBiquadFilter&) = delete;

        // A count of 0 changes nothing; any other clears the memories, so that a resonance does not ring on into
        // the block after a silence.
        void ProcessSilence(int samplesCount) override;
        // The silence cleared the memories, and nothing else moves between blocks.
        bool IsIdleAfterSilence() override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;

        // A derived module's CoreProcess: the block through the frame processor with module's ramp hooks
        // (SetParamsVariation, AdvanceVariation, ApplyParamsVariation), then the block's end values. Blocks on
        // plain arrays skip the frame processor's cursors, with ramps or without.
        template <class M> void ProcessBlock(M& module, const CProcessContext& context)
        {
            ProcessBlock(module, static_cast<CBiquadFilter&>(*this), context);
        }
        // The same with the module's own frame kernel K::ProcessFrame (and its own ProcessPlain).
        template <class M, class K> void ProcessBlock(M& module, K& kernel, const CProcessContext& context)
        {
            if constexpr (std::is_same_v<decltype(&K::ProcessFrame), decltype(&CBiquadFilter::ProcessFrame)>)
            {
                if (RunSectionRampBlock(module, context))
                    return;
            }
            if (!RunPlainRampBlock(module, kernel, context, m_frameProcessor.GetInputsCount(),
                                   m_frameProcessor.GetOutputsCount()))
                RunModuleBlock(module, kernel, m_frameProcessor, context, true);
        }

        // RunPlainRampBlock with the section as the kernel: the memories stay in locals for the block, and each
        // sample reads the coefficients the module's design left. The same arithmetic as ProcessFrame.
        template <class M> bool RunSectionRampBlock(M& module, const CProcessContext& context)
        {
            return RunRampBlock(module, context, m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(),
                                [this, &module](const CPlainChannels& channels, int levels) {
                                    const bool whole = channels.count == m_section.m_memories.GetCount();
                                    if (whole && channels.count == 1)
                                        RunSectionRamp<1>(module, channels, levels);
                                    else if (whole && channels.count == 2)
                                        RunSectionRamp<2>(module, channels, levels);
                                    else
                                        RunSectionRamp<0>(module, channels, levels);
                                });
        }

        // The frames of RunSectionRampBlock; N > 0: the channel count known in advance, each with its memory
        // record, so that the memories can live in registers.
        template <int N, class M> void RunSectionRamp(M& module, const CPlainChannels& channels, int levels)
        {
            const int count = N > 0 ? N : channels.count;
            // Channels without a memory record pass through, as in ProcessFrame.
            const int filtered = N > 0 ? N : std::min(count, m_section.m_memories.GetCount());
            Algorithm::BiquadSectionState<double> memories[N > 0 ? N : CPlainChannels::kMaxChannels];
            for (int c = 0; c < filtered; ++c)
                memories[c] = m_section.m_memories[c];
            // Channel c's sample i through the section, in ProcessFrame's arithmetic.
            const auto section = [&memories](const Algorithm::BiquadSection<double>& k, int c, double x) {
                Algorithm::BiquadSectionState<double>& m = memories[c];
                const double y =
                    Algorithm::Detail::FlushToZero(k.b0 * x + k.b1 * m.x1 + k.b2 * m.x2 + k.a1 * m.y1 + k.a2 * m.y2);
                m.x2 = m.x1;
                m.x1 = x;
                m.y2 = m.y1;
                m.y1 = y;
                return y;
            };
            const int samplesCount = channels.samplesCount;
            for (int i = 0; i < samplesCount; ++i)
            {
                const Algorithm::BiquadSection<double> k = m_section.m_coefficients;
                if constexpr (N > 0)
                {
                    // Written out for the count, so that the memories stay in registers: every channel read before
                    // any is written.
                    [&]<int... C>(std::integer_sequence<int, C...>)
                    {
                        const double x[N] = {static_cast<double>(channels.in[C][i])...};
                        ((channels.out[C][i] = FlushFloat(static_cast<float>(section(k, C, x[C])))), ...);
                    }
                    (std::make_integer_sequence<int, N>{});
                }
                else
                {
                    double frame[CPlainChannels::kMaxChannels];
                    for (int c = 0; c < count; ++c)
                        frame[c] = channels.in[c][i];
                    for (int c = 0; c < filtered; ++c)
                        frame[c] = section(k, c, frame[c]);
                    for (int c = 0; c < count; ++c)
                        channels.out[c][i] = FlushFloat(static_cast<float>(frame[c]));
                }
                // Each level moves by the one above it, which has already moved.
                for (int level = levels - 1; level >= 0; --level)
                    module.AdvanceVariation(level);
                module.ApplyParamsVariation();
            }
            for (int c = 0; c < filtered; ++c)
                m_section.m_memories[c] = memories[c];
        }

        // The section and its memories, for a derived kernel.
        Algorithm::BiquadFilterProc& GetSection() { return m_section; }

        // What UpdateCoefficients ends with: the new coefficients, applied from the next sample on.
        void SetCoefficients(double b0, double b1, double b2, double a1, double a2)
        {
            m_responseChanged = true;
            m_section.m_coefficients = {b0, b1, b2, a1, a2};
        }

        // 1 / sample rate; 0 until the module knows its rate.
        double m_inverseSampleRate = 0.0;

    private:
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        // Points the outputs at the responses and the dB composition at the gain and the shared dB function.
        void LinkCurves();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        Algorithm::BiquadFilterProc m_section;
        Functions::CBiquadGain m_gainResponse;
        Math::CFunctionsComposition m_gaindBResponse;
        Functions::CBiquadPhaseShift m_phaseResponse;
        bool m_responseChanged = false;
        CDirtyFlags m_curveDirtyFlags;
        COutputCurves m_outputCurves;
    };

    // The base of each biquad module M, which brings its parameters, its product record and its design: the two
    // internal values, p = the angular "Frequency" and q = M::GetDesignQ of the parameter vector, which
    // M::UpdateCoefficients turns into the coefficients at every parameter change and, while a block ramps the
    // parameters, before every sample (called directly: no virtual call per sample). q ramps by factors when
    // M::kGeometricQ (a parameter in dB), by increments otherwise. A module with a third value (with M::kGeometricR)
    // brings r = M::GetDesignR of the vector, ramping by factors when M::kGeometricR. The kernel is M::ProcessFrame
    // (and M::ProcessPlain), the base's unless M brings its own.
    template <class M> class TBiquadModule : public CBiquadFilter
    {
    public:
        // Frame processor hooks.
        // A vector of too few values gives steps that change nothing, rather than leaving an earlier block's.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
        {
            if (level < 1 || TakeValues(values, level))
                return;
            m_values.Set(level, 0.0, M::kGeometricQ ? 1.0 : 0.0);
            if constexpr (HasR())
                m_values.SetR(level, M::kGeometricR ? 1.0 : 0.0);
        }
        void AdvanceVariation(int level)
        {
            m_values.Advance(level, M::kGeometricQ);
            if constexpr (HasR())
                m_values.AdvanceR(level, M::kGeometricR);
        }
        void ApplyParamsVariation() { static_cast<M&>(*this).UpdateCoefficients(); }

    protected:
        explicit TBiquadModule(const Create& create) : CBiquadFilter(create) {}
        TBiquadModule(const TBiquadModule& source) : IFilter(source), CBiquadFilter(source), m_values(source.m_values)
        {}

        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override
        {
            if (HasSampleRate(m_sampleRate) && TakeValues(values, 0))
                static_cast<M&>(*this).UpdateCoefficients();
        }
        void CoreProcess(const CProcessContext& context) override
        {
            ProcessBlock(static_cast<M&>(*this), static_cast<M&>(*this), context);
        }

        // The shelves' design, slope 1, from p = w and q = A (S = A² is the square root of the shelf's amplitude):
        // the high shelf, or the low one, which is the high one mirrored about a quarter of the sample rate (cos w
        // changes sign, and so do b1 and a1).
        void SetShelfCoefficients(bool low)
        {
            const double w = LimitDesignFrequency(m_values.p[0]);
            const double A = m_values.q[0];
            const double S = A * A;
            const double k = 1.4142135623730951 * A;
            const double c = low ? -std::cos(w) : std::cos(w);
            const double s = std::sin(w);
            const double sign = low ? 2.0 : -2.0;
            const double a0 = (S + 1.0) - (S - 1.0) * c + k * s;
            SetCoefficients(S * ((S + 1.0) + (S - 1.0) * c + k * s) / a0, sign * S * ((S - 1.0) + (S + 1.0) * c) / a0,
                            S * ((S + 1.0) + (S - 1.0) * c - k * s) / a0, sign * ((S - 1.0) - (S + 1.0) * c) / a0,
                            (k * s - ((S + 1.0) - (S - 1.0) * c)) / a0);
        }

        CFilterParamsRamp m_values;

    private:
        // Whether M keeps a third value.
        static constexpr bool HasR()
        {
            if constexpr (requires { M::kGeometricR; })
                return true;
            else
                return false;
        }

        // Level `level` of the values; false, with nothing taken, for a vector of too few values.
        bool TakeValues(const Containers::IConstValueVector<double>& values, int level)
        {
            if (values.GetCount() < M::kParamsCount)
                return false;
            m_values.Set(level, values.GetValue(M::kFrequency) * 6.283185307179586 * m_inverseSampleRate,
                         M::GetDesignQ(values));
            if constexpr (HasR())
                m_values.SetR(level, M::GetDesignR(values));
            return true;
        }
    };
} // namespace Pellam::Audio::DSP::Filters
