/*
 * Keeps the state around a first-order section: the coefficients a derived module writes, one
 * memory per channel, and the curves that show the result. The curves work on their own copies of
 * the coefficients, which UpdateOutputObjects refreshes once m_outputsChanged is set. OnInit sizes
 * the per-channel state and OnReset clears it, also on behalf of ProcessSilence.
 */
#include "Pellam/Audio/DSP/Filters/CMonoQuadFilter.h"

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Filters
{
    namespace MonoQuadFilterModule
    {
        // Copies the coefficients into the response; true when one of them differed.
        bool TakeCoefficients(Functions::CMonoQuadFrequencyResponse& response, double b0, double b1, double a1)
        {
            // The comparison is exact on purpose: even the smallest change of a coefficient has to
            // reach the curve, while rewriting equal values must not mark it.
            if (response.m_b0 == b0 && response.m_b1 == b1 && response.m_a1 == a1)
                return false;
            response.m_b0 = b0;
            response.m_b1 = b1;
            response.m_a1 = a1;
            return true;
        }
    } // namespace MonoQuadFilterModule

    // A negative channel count is raised to 0 before the cast, which would otherwise turn it into
    // a huge vector size.
    CMonoQuadFilter::CMonoQuadFilter(const Create& create)
        : m_frameProcessor({std::max(create.channelsCount, 0), std::max(create.channelsCount, 0), 0}),
          m_channelStates(static_cast<std::size_t>(std::max(create.channelsCount, 0))),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(create.channelsCount)), m_gaindBResponse(2, false),
          m_curveDirtyFlags(3), m_outputCurves(3)
    {
        SetOutputCurvesInfo(FilterModule::GetFrequencyResponseCurvesTable());
        BindCurves();
    }

    // The responses keep what they showed; the copy's curves are its own, and its outputs are refreshed once its
    // coefficients are written again.
    CMonoQuadFilter::CMonoQuadFilter(const CMonoQuadFilter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor), m_b0(source.m_b0),
          m_b1(source.m_b1), m_a1(source.m_a1), m_channelStates(source.m_channelStates),
          m_inverseSampleRate(source.m_inverseSampleRate), m_processInfo(source.m_processInfo),
          m_gainResponse(source.m_gainResponse), m_gaindBResponse(2, false), m_phaseResponse(source.m_phaseResponse),
          m_curveDirtyFlags(source.m_curveDirtyFlags), m_outputCurves(3)
    {
        // The dB composition and the curve list refer to member objects, so they are built new and
        // bound here; taken over from the source they would refer to the source's responses and
        // dangle once it is destroyed.
        BindCurves();
    }

    CMonoQuadFilter::~CMonoQuadFilter() = default;

    void CMonoQuadFilter::BindCurves()
    {
        m_outputCurves.SetValue(0, m_gainResponse);
        m_outputCurves.SetValue(1, m_gaindBResponse);
        m_outputCurves.SetValue(2, m_phaseResponse);
        // The composition applies the linear gain first and TodB to its result, so the dB curve
        // needs no coefficients of its own.
        m_gaindBResponse.SetFunction(0, &m_gainResponse);
        m_gaindBResponse.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
        for (int i = 0; i < m_curveDirtyFlags.GetCount(); ++i)
            m_curveDirtyFlags.GetItem(i).SetClean();
    }

    const IProcessInfo& CMonoQuadFilter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CMonoQuadFilter::UpdateOutputObjects()
    {
        if (!m_outputsChanged)
            return;
        m_outputsChanged = false;
        m_gainResponse.m_InvSampleRate = m_inverseSampleRate;
        m_phaseResponse.m_InvSampleRate = m_inverseSampleRate;
        if (MonoQuadFilterModule::TakeCoefficients(m_gainResponse, m_b0, m_b1, m_a1))
        {
            // Both gain curves are marked because the dB curve is computed from the linear
            // response. The phase response holds a separate copy of the coefficients and is
            // compared on its own below.
            m_curveDirtyFlags.GetItem(0).SetDirty();
            m_curveDirtyFlags.GetItem(1).SetDirty();
        }
        if (MonoQuadFilterModule::TakeCoefficients(m_phaseResponse, m_b0, m_b1, m_a1))
            m_curveDirtyFlags.GetItem(2).SetDirty();
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CMonoQuadFilter::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CMonoQuadFilter::GetOutputCurvesDirtyFlags()
    {
        return m_curveDirtyFlags;
    }

    void CMonoQuadFilter::ProcessSilence(int samplesCount)
    {
        // The feedback term would let y1 fade out gradually over the silence; the memories are set
        // straight to 0 instead, whatever the length.
        if (samplesCount > 0)
            OnReset();
    }

    bool CMonoQuadFilter::IsIdleAfterSilence()
    {
        return true;
    }

    void CMonoQuadFilter::OnInit(const CProcessingSettings&)
    {
        m_inverseSampleRate = HasSampleRate(m_sampleRate) ? 1.0 / m_sampleRate : 0.0;
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // A channel needs both an input and an output to be filtered in place, so 2 inputs and 1
        // output give one memory. Resizing keeps the memories that already exist; only OnReset
        // clears them.
        m_channelStates.resize(static_cast<std::size_t>(std::max(std::min(m_inputsCount, m_outputsCount), 0)));
    }

    void CMonoQuadFilter::OnReset()
    {
        std::fill(m_channelStates.begin(), m_channelStates.end(), CChannelState{});
    }
} // namespace Pellam::Audio::DSP::Filters
