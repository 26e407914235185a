/*
 * Converts parameters in dB and milliseconds into the linear and per-sample settings of the
 * dynamics kernel, then runs blocks through it. Record 0 holds the current settings and each
 * higher record the step of the one below, so a ramp advances the records and then applies record
 * 0 to the kernel. A block first goes to the plain path; if that declines, the frame processor
 * takes it. Parameter conversion depends on the sample rate, so it has to be known before values
 * are set.
 */
#include "Pellam/Audio/DSP/Filters/CDynamicsModule.h"

#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/DataModel/CFunctionPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace DynamicsModule
    {
        // The table is built on the first call and shared by all modules; initialisation of a
        // function's static is thread-safe.
        const CModuleParamsTable& GetPrivateOutputsInfo()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo info(kRealParam, -60.0, 0.0, 0.0, "GR", "dB", "");
                return CModuleParamsTable(&info, 1);
            }();
            return table;
        }
    } // namespace DynamicsModule

    CDynamicsModule::CDynamicsModule(int channelsCount, const CLaw& law,
                                     const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& params)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_outputValues(1, nullptr),
          m_law(law)
    {
        m_kernel.SetChannelsCount(channelsCount);
        // The neutral step: factor 1 for the threshold and increment 0 for the rest, so advancing
        // changes nothing until a variation is set.
        for (int level = 1; level < kLevels; ++level)
            m_records[level] = CDynamicsSettings{1.0, 0.0, 0.0, 0.0};
        SetInputParamsInfo(params);
    }

    // The kernel is copied with its envelopes and coefficients, so the copy continues from the
    // source's state. Copying m_hasParams along with the records keeps OnInit from putting the
    // defaults over values already received.
    CDynamicsModule::CDynamicsModule(const CDynamicsModule& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_kernel(source.m_kernel), m_outputValues(source.m_outputValues),
          m_law(source.m_law), m_hasParams(source.m_hasParams)
    {
        std::copy(std::begin(source.m_records), std::end(source.m_records), std::begin(m_records));
    }

    CDynamicsModule::~CDynamicsModule() = default;

    DataModel::Objects::CParamInfo CDynamicsModule::MakeThresholdParam(double min, double defaultValue)
    {
        return DataModel::Objects::CParamInfo(
            kRealParam, min, 0.0, defaultValue, "Threshold", "dB", "",
            std::make_unique<DataModel::Objects::CParamValueToText>("%.1f", false, "{value}").release());
    }

    DataModel::Objects::CParamInfo CDynamicsModule::MakeTimeParam(const char* name, double defaultValue)
    {
        // The mapper's range repeats the parameter's own 0 to 1000 below; the two must be changed
        // together.
        auto mapper = std::make_unique<DataModel::Objects::CFunctionPositionMapper>(
            kRealParam, 0.0, 1000.0, Math::TFunction<&Math::FunctionsLibrary::NormExp3>::GetStaticInstance().Clone(),
            Math::TFunction<&Math::FunctionsLibrary::NormLog3>::GetStaticInstance().Clone());
        return DataModel::Objects::CParamInfo(
            kRealParam, 0.0, 1000.0, defaultValue, name, "ms", "",
            std::make_unique<DataModel::Objects::CParamValueToText>("%.1f", false, "{value}").release(),
            mapper.release());
    }

    const IProcessInfo& CDynamicsModule::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CDynamicsModule::GetTailSize() const
    {
        // Computed in double so that a long release times the law's factor cannot overflow int
        // before the limit below is applied.
        const double tail = static_cast<double>(m_kernel.m_releaseLength) * m_law.tailReleases + m_kernel.m_holdLength;
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    CDynamicsModule::GetPrivateOutputParamsInfo() const
    {
        return DynamicsModule::GetPrivateOutputsInfo();
    }

    const Containers::IConstValueVector<double>& CDynamicsModule::GetPrivateOutputParamsValues() const
    {
        return m_outputValues;
    }

    // Serves both values (level 0) and differences (higher levels). At 48 kHz a time of 10 ms
    // becomes 480 samples.
    void CDynamicsModule::Convert(const double* values, int level)
    {
        const double samplesPerMs = 0.001 * m_sampleRate;
        CDynamicsSettings& record = m_records[level];
        // A difference in dB becomes a factor on the linear threshold, which is why
        // AdvanceVariation multiplies this field and adds the others.
        record.threshold = Math::FunctionsLibrary::FromdB(values[kThreshold]);
        // The offset belongs to the value alone: it cancels in a difference, and adding it to a
        // step would shift the ratio again on every advance.
        record.ratio = values[kRatio] * m_law.ratioScale + (level == 0 ? m_law.ratioOffset : 0.0);
        record.attack = values[kAttack] * samplesPerMs;
        record.release = values[kRelease] * samplesPerMs;
    }

    void CDynamicsModule::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // Level 0 is refused because that record holds the settings themselves, not a step.
        if (level < 1 || level >= kLevels)
            return;
        if (values.GetCount() != kParamsCount)
        {
            // A vector of another shape moves nothing.
            m_records[level] = CDynamicsSettings{1.0, 0.0, 0.0, 0.0};
            return;
        }
        double increments[kParamsCount];
        for (int i = 0; i < kParamsCount; ++i)
            increments[i] = values.GetValue(i);
        Convert(increments, level);
    }

    void CDynamicsModule::AdvanceVariation(int level)
    {
        // The highest level has no record above it to supply a step.
        if (level < 0 || level >= kLevels - 1)
            return;
        CDynamicsSettings& record = m_records[level];
        // The step is read as it stands now, so the order of calls matters: advancing level 0
        // before level 1 moves the settings by the old step, the other way round by the new one.
        const CDynamicsSettings& step = m_records[level + 1];
        record.threshold *= step.threshold;
        record.ratio += step.ratio;
        record.attack += step.attack;
        record.release += step.release;
    }

    void CDynamicsModule::ApplyParamsVariation()
    {
        // Advancing changes the records only; the kernel keeps its previous coefficients until
        // this call, which evaluates an exponential for each positive time.
        m_kernel.Configure(m_records[0]);
    }

    // The law is a template argument, so the choice is made once per block instead of for every
    // frame.
    template <CDynamicsKernel::EGainLaw L> void CDynamicsModule::ProcessPlainLaw(const CPlainChannels& channels)
    {
        // Stereo, the common case, compiled for two channels.
        if (channels.count == 2 && m_kernel.m_channels.size() == 2)
        {
            // With a fixed count the kernel no longer looks at the number of its states, hence the
            // test of both counts above.
            TLawKernel<L, 2> kernel{m_kernel};
            ProcessPlainFrames<2>(kernel, channels);
        }
        else
        {
            TLawKernel<L> kernel{m_kernel};
            ProcessPlainFrames(kernel, channels);
        }
    }

    void CDynamicsModule::ProcessPlain(const CPlainChannels& channels)
    {
        if (m_law.gainLaw == CDynamicsKernel::kCutBelow)
            ProcessPlainLaw<CDynamicsKernel::kCutBelow>(channels);
        else
            ProcessPlainLaw<CDynamicsKernel::kCutAbove>(channels);
    }

    void CDynamicsModule::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Without a sample rate the times cannot become samples. Values dropped here leave
        // m_hasParams false, so OnInit can still load the defaults.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() != kParamsCount)
            return;
        double converted[kParamsCount];
        for (int i = 0; i < kParamsCount; ++i)
            converted[i] = values.GetValue(i);
        Convert(converted, 0);
        m_hasParams = true;
        m_kernel.Configure(m_records[0]);
    }

    void CDynamicsModule::OnUpdatePrivateOutputs()
    {
        m_outputValues.SetValue(0, m_kernel.GetGainReductiondB());
    }

    void CDynamicsModule::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // Frames are processed in place, so there is a state for each channel of the wider side: 1
        // input and 2 outputs give 2 states.
        m_kernel.SetChannelsCount(std::max(m_inputsCount, m_outputsCount));
        // Blocks may come before the first parameter vector: they run at the defaults, not at the construction
        // values.
        if (!m_hasParams && HasSampleRate(m_sampleRate) && m_paramsInfo.GetCount() == kParamsCount)
        {
            double defaults[kParamsCount];
            for (int i = 0; i < kParamsCount; ++i)
                defaults[i] = m_paramsInfo.GetItem(i).GetDefault();
            Convert(defaults, 0);
            m_kernel.Configure(m_records[0]);
        }
    }

    void CDynamicsModule::OnReset()
    {
        m_kernel.Reset();
    }

    void CDynamicsModule::CoreProcess(const CProcessContext& context)
    {
        // True means the block is finished. Otherwise the frame processor has to prepare it, and
        // if that fails the kernel and the parameters stay untouched.
        if (RunPlainBlock(*this, context, m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(), false))
            return;
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        if (m_law.gainLaw == CDynamicsKernel::kCutBelow)
        {
            TLawKernel<CDynamicsKernel::kCutBelow> kernel{m_kernel};
            m_frameProcessor.Process(*this, kernel, context);
        }
        else
        {
            TLawKernel<CDynamicsKernel::kCutAbove> kernel{m_kernel};
            m_frameProcessor.Process(*this, kernel, context);
        }
        // Repeated multiplying and adding gathers rounding errors, so after a ramp the exact end
        // values are set instead of keeping the stepped ones.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }
} // namespace Pellam::Audio::DSP::Filters
