#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Containers/TPointersValueVector.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"

#include <algorithm>
#include <limits>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using CEmptyDirtyFlags =
            CoreUtilities::TCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

        template <class Collection, class Interface>
        void AssignDescriptors(Collection& collection, const Containers::IConstVector<Interface>& infos)
        {
            // A module handing back its own list would copy every descriptor onto itself.
            if (static_cast<const Containers::IConstVector<Interface>*>(&collection) == &infos)
                return;
            const int count = infos.GetCount();
            collection.m_Elements.SetCount(count, true);
            for (int i = 0; i < count; ++i)
                collection.m_Elements[i] = infos.GetItem(i);
        }

        void AddSilentSamples(std::int64_t& total, int samplesCount)
        {
            if (samplesCount > 0 && total <= std::numeric_limits<std::int64_t>::max() - samplesCount)
                total += samplesCount;
        }
    } // namespace

    CBaseCoreDSPFilter::CBaseCoreDSPFilter()
        : m_sampleRate(0.0), m_tailSize(0), m_latency(0), m_bypassed(false), m_inputsCount(0), m_outputsCount(0),
          m_silentSamplesCount(0), m_hasProcessed(false), m_ioConfigurationIndex(-1)
    {}

    CBaseCoreDSPFilter::CBaseCoreDSPFilter(const CBaseCoreDSPFilter& source)
        : IFilter(source), m_sampleRate(source.m_sampleRate), m_tailSize(source.m_tailSize),
          m_latency(source.m_latency), m_bypassed(source.m_bypassed), m_inputsCount(source.m_inputsCount),
          m_outputsCount(source.m_outputsCount), m_paramsInfo(source.m_paramsInfo), m_stringsInfo(source.m_stringsInfo),
          m_curvesInfo(source.m_curvesInfo), m_surfacesInfo(source.m_surfacesInfo),
          m_customPropertiesInfo(source.m_customPropertiesInfo), m_outputParamsInfo(source.m_outputParamsInfo),
          m_privateOutputParamsInfo(source.m_privateOutputParamsInfo), m_outputStringsInfo(source.m_outputStringsInfo),
          m_outputCurvesInfo(source.m_outputCurvesInfo), m_outputSurfacesInfo(source.m_outputSurfacesInfo),
          m_outputCustomPropertiesInfo(source.m_outputCustomPropertiesInfo),
          m_silentSamplesCount(source.m_silentSamplesCount), m_hasProcessed(source.m_hasProcessed),
          m_ioConfigurationIndex(source.m_ioConfigurationIndex)
    {}

    CBaseCoreDSPFilter::~CBaseCoreDSPFilter() = default;

    void CBaseCoreDSPFilter::Init(double sampleRate, const CProcessingSettings& settings)
    {
        m_idleOnSilence = false;
        m_ioConfigurationIndex = settings.ioConfigurationIndex;
        m_inputsCount = settings.inputsCount;
        m_outputsCount = settings.outputsCount;

        const IIOConfiguration& configuration = GetCurrentIOConfiguration();
        const int configurationInputs = configuration.GetInputsInfo().GetCount();
        const int configurationOutputs = configuration.GetOutputsInfo().GetCount();
        if (m_inputsCount < 0)
            m_inputsCount = configurationInputs;
        if (m_outputsCount < 0)
            m_outputsCount = configurationOutputs;
        m_inputsCount = std::min(m_inputsCount, configurationInputs);
        m_outputsCount = std::min(m_outputsCount, configurationOutputs);

        m_sampleRate = sampleRate;
        OnInit(settings);

        if (settings.applyDefaults)
        {
            CFilterProperties defaults;
            defaults.SetupFromFilter(*this);
            SetInputProperties(defaults);
        }

        m_silentSamplesCount = 0;
        m_hasProcessed = false;
        OnReset();
    }

    void CBaseCoreDSPFilter::Uninit() {}

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& CBaseCoreDSPFilter::GetParamsInfo() const
    {
        return m_paramsInfo;
    }

    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& CBaseCoreDSPFilter::GetStringsInfo() const
    {
        return m_stringsInfo;
    }

    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& CBaseCoreDSPFilter::GetCurvesInfo() const
    {
        return m_curvesInfo;
    }

    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& CBaseCoreDSPFilter::GetSurfacesInfo() const
    {
        return m_surfacesInfo;
    }

    const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    CBaseCoreDSPFilter::GetCustomPropertiesInfo() const
    {
        return m_customPropertiesInfo;
    }

    void CBaseCoreDSPFilter::SetInputProperties(const IConstFilterProperties& values)
    {
        if (IsAnyPropertyDirty(values, kParams))
        {
            // A new value may change the tail or start something that moves on its own.
            m_idleOnSilence = false;
            OnParamsChanged(values.GetParamsValues());
        }
    }

    const IIOConfiguration& CBaseCoreDSPFilter::GetCurrentIOConfiguration() const
    {
        const IProcessInfo& processInfo = GetProcessInfo();
        const Containers::IVector<IIOConfiguration>& configurations = processInfo.GetIOConfigurations();
        if (m_ioConfigurationIndex >= 0 && m_ioConfigurationIndex < configurations.GetCount())
            return configurations.GetItem(m_ioConfigurationIndex);
        return processInfo;
    }

    int CBaseCoreDSPFilter::GetTailSize() const
    {
        return m_tailSize;
    }

    int CBaseCoreDSPFilter::GetLatency() const
    {
        return m_latency;
    }

    PELLAM_BLOCK_PATH void CBaseCoreDSPFilter::Process(const CProcessContext& context)
    {
        NoteProcessedBlock(context.samplesCount);
        if (context.inputs != nullptr && context.outputs != nullptr)
            PreProcess(context.inputs, context.outputs, context.samplesCount, context.variations);
        CoreProcess(context);
    }

    bool CBaseCoreDSPFilter::ProcessSilentInput(const CProcessContext& context)
    {
        if (context.outputs == nullptr)
            return false;

        // Tested before the block is counted: a block that starts inside the tail is processed whole.
        const int tail = GetTailSize();
        const bool process = tail < 0 || (m_silentSamplesCount < tail && m_hasProcessed) || ShouldProcessWhileSilent();
        if (process)
        {
            m_idleOnSilence = false;
            AddSilentSamples(m_silentSamplesCount, context.samplesCount);
            CEmptyStreams inputs(GetCurrentIOConfiguration().GetInputsInfo().GetCount(), context.samplesCount);
            PreProcess(&inputs, context.outputs, context.samplesCount, context.variations);
            CProcessContext silentContext = context;
            silentContext.inputs = &inputs;
            CoreProcess(silentContext);
            return true;
        }

        // The inputs still follow the block, so that a value moved during the silence ends where it should.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetStartProperties());
        ProcessSilence(context.samplesCount);
        if (context.samplesCount > 0)
            m_idleOnSilence = IsIdleAfterSilence();
        ClearAudioStreams(*context.outputs);
        AddSilentSamples(m_silentSamplesCount, context.samplesCount);
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
        return false;
    }

    void CBaseCoreDSPFilter::Reset()
    {
        m_idleOnSilence = false;
        OnReset();
    }

    PELLAM_BLOCK_PATH bool CBaseCoreDSPFilter::SkipSilentBlock(int samplesCount)
    {
        if (!m_idleOnSilence)
            return false;
        AddSilentSamples(m_silentSamplesCount, samplesCount);
        return true;
    }

    bool CBaseCoreDSPFilter::HandlesBypass() const
    {
        return false;
    }

    void CBaseCoreDSPFilter::SetBypassed(bool bypassed)
    {
        m_bypassed = bypassed;
    }

    IOutputDataSync* CBaseCoreDSPFilter::GetOutputDataSync()
    {
        return nullptr;
    }

    void CBaseCoreDSPFilter::UpdateOutputs()
    {
        OnUpdatePrivateOutputs();
        OnUpdateOutputs();
    }

    void CBaseCoreDSPFilter::UpdateOutputObjects() {}

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& CBaseCoreDSPFilter::GetOutputParamsInfo() const
    {
        return m_outputParamsInfo;
    }

    const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetOutputParamsValues() const
    {
        static const CParamsValues empty(0, nullptr);
        return empty;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    CBaseCoreDSPFilter::GetPrivateOutputParamsInfo() const
    {
        return m_privateOutputParamsInfo;
    }

    const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetPrivateOutputParamsValues() const
    {
        static const CParamsValues empty(0, nullptr);
        return empty;
    }

    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>&
    CBaseCoreDSPFilter::GetOutputStringsInfo() const
    {
        return m_outputStringsInfo;
    }

    const Containers::IConstValueVector<const char*>& CBaseCoreDSPFilter::GetOutputStrings() const
    {
        static const Containers::ValueVector<const char*, Core::CCharString> empty;
        return empty;
    }

    Containers::IVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputStringsDirtyFlags()
    {
        static CEmptyDirtyFlags empty;
        return empty;
    }

    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& CBaseCoreDSPFilter::GetOutputCurvesInfo() const
    {
        return m_outputCurvesInfo;
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CBaseCoreDSPFilter::GetOutputCurves() const
    {
        static const Containers::TPointersValueVector<const Math::IFunction> empty;
        return empty;
    }

    Containers::IVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputCurvesDirtyFlags()
    {
        static CEmptyDirtyFlags empty;
        return empty;
    }

    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    CBaseCoreDSPFilter::GetOutputSurfacesInfo() const
    {
        return m_outputSurfacesInfo;
    }

    const Containers::IConstValueVector<const Math::IBinaryFunction&>& CBaseCoreDSPFilter::GetOutputSurfaces() const
    {
        static const Containers::TPointersValueVector<const Math::IBinaryFunction> empty;
        return empty;
    }

    Containers::IVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputSurfacesDirtyFlags()
    {
        static CEmptyDirtyFlags empty;
        return empty;
    }

    const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    CBaseCoreDSPFilter::GetOutputCustomPropertiesInfo() const
    {
        return m_outputCustomPropertiesInfo;
    }

    const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    CBaseCoreDSPFilter::GetOutputCustomProperties() const
    {
        static const Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> empty;
        return empty;
    }

    Containers::IVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputCustomPropertiesDirtyFlags()
    {
        static CEmptyDirtyFlags empty;
        return empty;
    }

    int CBaseCoreDSPFilter::GetCurrentIOConfigurationIndex() const
    {
        return m_ioConfigurationIndex;
    }

    void
    CBaseCoreDSPFilter::SetInputParamsInfo(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos)
    {
        AssignDescriptors(m_paramsInfo, infos);
    }

    void
    CBaseCoreDSPFilter::SetOutputParamsInfo(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos)
    {
        AssignDescriptors(m_outputParamsInfo, infos);
    }

    void CBaseCoreDSPFilter::SetOutputStringsInfo(
        const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& infos)
    {
        AssignDescriptors(m_outputStringsInfo, infos);
    }

    void
    CBaseCoreDSPFilter::SetOutputCurvesInfo(const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& infos)
    {
        AssignDescriptors(m_outputCurvesInfo, infos);
    }

    void CBaseCoreDSPFilter::SetOutputSurfacesInfo(
        const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& infos)
    {
        AssignDescriptors(m_outputSurfacesInfo, infos);
    }

    void CBaseCoreDSPFilter::OnParamsChanged(const Containers::IConstValueVector<double>&) {}

    void CBaseCoreDSPFilter::ProcessSilence(int) {}

    void CBaseCoreDSPFilter::OnUpdatePrivateOutputs() {}

    void CBaseCoreDSPFilter::OnUpdateOutputs() {}

    void CBaseCoreDSPFilter::OnInit(const CProcessingSettings&) {}

    void CBaseCoreDSPFilter::OnReset() {}

    void CBaseCoreDSPFilter::CoreProcess(const CProcessContext&) {}

    bool CBaseCoreDSPFilter::ShouldProcessWhileSilent()
    {
        return false;
    }

    bool CBaseCoreDSPFilter::IsIdleAfterSilence()
    {
        return false;
    }

    PELLAM_BLOCK_PATH void CBaseCoreDSPFilter::PreProcess(Containers::IVector<IAudioStream>*,
                                                          Containers::IVector<IAudioStream>*, int,
                                                          const IConstFilterPropertiesVariations*)
    {}
} // namespace Pellam::Audio::DSP
