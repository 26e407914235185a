#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/CMonoQuadGain.h"
#include "Pellam/Math/CMonoQuadPhaseShift.h"

#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The base of the modules that run one first-order section per channel, y = b0·x + b1·x1 + a1·y1: the
    // coefficients, the channels' memories, reset and silence, and three response curves (linear gain, gain in dB
    // and phase in turns) that follow the coefficients only when the outputs are refreshed, so that the audio path
    // never touches what a curve reader reads. A derived module brings its parameters, product record, Clone, the
    // design (writing b0, b1, a1 and setting m_outputsChanged) and its block loop over m_frameProcessor.
    class CMonoQuadFilter : public CBaseCoreDSPFilter
    {
    public:
        struct Create
        {
            // The same count for inputs and outputs.
            int channelsCount = 1;
        };

        // The memories of one channel.
        struct CChannelState
        {
            double x1 = 0.0;
            double y1 = 0.0;
        };

        ~CMonoQuadFilter() override;

        const IProcessInfo& GetProcessInfo() const override;
        // When the coefficients were written since the last call: the responses take the ones that differ, and
        // only the curves whose response changed are marked.
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // The section on every channel with memories, in place. Results too small to matter become 0.
        void ProcessFrame(double* frame)
        {
            const double b0 = m_b0;
            const double b1 = m_b1;
            const double a1 = m_a1;
            const int count = static_cast<int>(m_channelStates.size());
            for (int c = 0; c < count; ++c)
            {
                CChannelState& m = m_channelStates[static_cast<std::size_t>(c)];
                const double x = frame[c];
                const double y = Algorithm::Detail::FlushToZero(b0 * x + b1 * m.x1 + a1 * m.y1);
                m.x1 = x;
                m.y1 = y;
                frame[c] = y;
            }
        }

    protected:
        explicit CMonoQuadFilter(const Create& create);
        CMonoQuadFilter(const CMonoQuadFilter& source);
        CMonoQuadFilter& operator=(const CMonoQuadFilter&) = delete;

        // A count of 0 changes nothing; any other clears the memories.
        void ProcessSilence(int samplesCount) override;
        // The silence cleared the memories, and nothing else moves between blocks.
        bool IsIdleAfterSilence() override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;

        TFrameProcessor<double> m_frameProcessor;
        double m_b0 = 0.0;
        double m_b1 = 0.0;
        double m_a1 = 0.0;
        std::vector<CChannelState> m_channelStates;
        // 1 / sample rate; 0 until the module knows its rate.
        double m_inverseSampleRate = 0.0;
        // Set by the derived module whenever it writes the coefficients.
        bool m_outputsChanged = false;

    private:
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        // Points the curves at this object's responses and the dB composition at the gain and the shared dB
        // function; the dirty flags start clear.
        void BindCurves();

        CProcessInfo m_processInfo;
        Functions::CMonoQuadGain m_gainResponse;
        Math::CFunctionsComposition m_gaindBResponse;
        Functions::CMonoQuadPhaseShift m_phaseResponse;
        CDirtyFlags m_curveDirtyFlags;
        COutputCurves m_outputCurves;
    };
} // namespace Pellam::Audio::DSP::Filters
