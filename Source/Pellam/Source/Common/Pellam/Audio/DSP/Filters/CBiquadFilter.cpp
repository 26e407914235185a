/*
 * Runs one second-order section over the channels and keeps the gain, dB and phase curves in step
 * with its coefficients. OnInit sets the inverse rate and the number of memory records, and a
 * derived module's design then stores coefficients through SetCoefficients, which also raises
 * m_responseChanged. Processing uses the new coefficients directly, while the curves keep their
 * own copies until UpdateOutputObjects runs. Silence and reset clear the memories but leave the
 * coefficients alone.
 */
#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Algorithm
{
    BiquadFilterProc::BiquadFilterProc(int channelsCount)
    {
        SetChannelsCount(channelsCount);
    }

    BiquadFilterProc::BiquadFilterProc(const BiquadFilterProc& source) : m_coefficients(source.m_coefficients)
    {
        // The records have to exist before std::copy can write into them.
        SetChannelsCount(source.m_memories.GetCount());
        std::copy(source.m_memories.GetItems(), source.m_memories.GetItems() + source.m_memories.GetCount(),
                  m_memories.GetItems());
    }

    void BiquadFilterProc::SetChannelsCount(int count)
    {
        count = std::max(count, 0);
        m_memories.SetCount(count, BiquadSectionState<double>{});
        // The storage size is checked apart from the count, so that both end up at exactly count.
        if (m_memories.GetSize() != count)
        {
            m_memories.Resize(count);
            m_memories.m_Size = count;
        }
    }

    void BiquadFilterProc::ClearMemories()
    {
        std::fill(m_memories.GetItems(), m_memories.GetItems() + m_memories.GetCount(), BiquadSectionState<double>{});
    }

    void BiquadFilterProc::ProcessChannel(int channel, const float* input, float* output, int count)
    {
        // Only the output is rounded to float; the memories keep the double results, so the
        // feedback does not pick up float rounding.
        ProcessChannelTo(
            channel, input, [output](int i, double y) { output[i] = Filters::FlushFloat(static_cast<float>(y)); },
            count);
    }
} // namespace Pellam::Audio::DSP::Algorithm

namespace Pellam::Audio::DSP::Filters
{
    namespace BiquadFilterModule
    {
        bool SameCoefficients(const Algorithm::BiquadSection<double>& section,
                              const Functions::CBiquadFrequencyResponse& response)
        {
            // Exact comparison is enough because the response holds plain copies of these values.
            // A NaN coefficient never compares equal, so it counts as a change on each refresh.
            return section.b0 == response.m_b0 && section.b1 == response.m_b1 && section.b2 == response.m_b2 &&
                   section.a1 == response.m_a1 && section.a2 == response.m_a2;
        }

        void CopyCoefficients(const Algorithm::BiquadSection<double>& section,
                              Functions::CBiquadFrequencyResponse& response)
        {
            response.m_b0 = section.b0;
            response.m_b1 = section.b1;
            response.m_b2 = section.b2;
            response.m_a1 = section.a1;
            response.m_a2 = section.a2;
        }
    } // namespace BiquadFilterModule

    CBiquadFilter::CBiquadFilter(const Create& create)
        : m_frameProcessor({std::max(create.channelsCount, 0), std::max(create.channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(create.channelsCount)),
          m_section(create.channelsCount), m_gaindBResponse(2, false), m_curveDirtyFlags(3), m_outputCurves(3)
    {
        SetOutputCurvesInfo(FilterModule::GetFrequencyResponseCurvesTable());
        LinkCurves();
    }

    // The dB composition is built anew instead of copied, because it refers to a gain response by
    // pointer and must use this object's own, not the source's. The output list is rebuilt for the
    // same reason.
    CBiquadFilter::CBiquadFilter(const CBiquadFilter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_inverseSampleRate(source.m_inverseSampleRate),
          m_frameProcessor(source.m_frameProcessor), m_processInfo(source.m_processInfo), m_section(source.m_section),
          m_gainResponse(source.m_gainResponse), m_gaindBResponse(2, false), m_phaseResponse(source.m_phaseResponse),
          m_curveDirtyFlags(source.m_curveDirtyFlags), m_outputCurves(3)
    {
        LinkCurves();
    }

    CBiquadFilter::~CBiquadFilter() = default;

    // Both constructors end here, once the responses exist. The curve order (gain, dB, phase) must
    // match the indices of the dirty flags in UpdateOutputObjects.
    void CBiquadFilter::LinkCurves()
    {
        m_outputCurves.SetValue(0, m_gainResponse);
        m_outputCurves.SetValue(1, m_gaindBResponse);
        m_outputCurves.SetValue(2, m_phaseResponse);
        // The composition applies function 0 first: frequency to linear gain, then gain to dB.
        m_gaindBResponse.SetFunction(0, &m_gainResponse);
        m_gaindBResponse.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
    }

    const IProcessInfo& CBiquadFilter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CBiquadFilter::UpdateOutputObjects()
    {
        // The flag says only that a design ran, perhaps with the same result; the comparisons
        // below decide whether a curve really changed.
        if (!m_responseChanged)
            return;
        m_responseChanged = false;
        m_gainResponse.m_InvSampleRate = m_inverseSampleRate;
        m_phaseResponse.m_InvSampleRate = m_inverseSampleRate;
        const Algorithm::BiquadSection<double>& section = m_section.m_coefficients;
        if (!BiquadFilterModule::SameCoefficients(section, m_gainResponse))
        {
            BiquadFilterModule::CopyCoefficients(section, m_gainResponse);
            m_curveDirtyFlags.GetItem(0).SetDirty();
            // The dB curve has no coefficients of its own: it is computed from the gain response,
            // so it goes dirty along with it.
            m_curveDirtyFlags.GetItem(1).SetDirty();
        }
        if (!BiquadFilterModule::SameCoefficients(section, m_phaseResponse))
        {
            BiquadFilterModule::CopyCoefficients(section, m_phaseResponse);
            m_curveDirtyFlags.GetItem(2).SetDirty();
        }
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CBiquadFilter::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CBiquadFilter::GetOutputCurvesDirtyFlags()
    {
        return m_curveDirtyFlags;
    }

    void CBiquadFilter::ProcessPlain(const CPlainChannels& channels)
    {
        // ProcessChannel indexes a memory record, so the channel count must not exceed the number
        // of records.
        const int count = std::min(channels.count, m_section.m_memories.GetCount());
        // Whole channels can run one after another because the coefficients are fixed for the
        // block and no channel reads another's memory.
        for (int c = 0; c < count; ++c)
            m_section.ProcessChannel(c, channels.in[c], channels.out[c], channels.samplesCount);
    }

    void CBiquadFilter::ProcessSilence(int samplesCount)
    {
        if (samplesCount > 0)
            m_section.ClearMemories();
    }

    bool CBiquadFilter::IsIdleAfterSilence()
    {
        return true;
    }

    void CBiquadFilter::OnInit(const CProcessingSettings&)
    {
        // The design turns Hz into radians per sample with this factor: at 48000 Hz, a frequency
        // of 12000 becomes 12000 * 2 pi / 48000, or pi / 2. An unknown rate gives 0 instead of a
        // division by it.
        m_inverseSampleRate = HasSampleRate(m_sampleRate) ? 1.0 / m_sampleRate : 0.0;
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // A filtered channel needs both an input and an output, so 2 inputs and 1 output keep one
        // record. Records that remain keep their contents here; clearing them is left to OnReset.
        m_section.SetChannelsCount(std::min(m_inputsCount, m_outputsCount));
    }

    void CBiquadFilter::OnReset()
    {
        // The coefficients depend on the parameters and the rate, not on past samples, so they
        // survive a reset.
        m_section.ClearMemories();
    }
} // namespace Pellam::Audio::DSP::Filters
