#pragma once

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/IIdleOnSilence.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"

#include <cstdint>

namespace Pellam::Audio::DSP
{
    class IAudioStream;
    class IConstFilterPropertiesVariations;

    // The base of every single module. It answers the whole of IFilter except what only a module knows (Clone,
    // GetProductInfo, GetProcessInfo) and reduces the rest to a few hooks: a module fills its descriptors in its
    // constructor, overrides CoreProcess and whichever hooks it needs. The base keeps the channel counts and the
    // configuration, applies default values, skips silent blocks once the tail has run out and hands out shared
    // empty output vectors. A module whose silence leaves it at rest says so with IsIdleAfterSilence, so that an
    // owner may leave out its silent blocks while nothing changes.
    class CBaseCoreDSPFilter : public virtual IFilter, public IIdleOnSilence
    {
    public:
        using CParamsInfoCollection =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;
        using CStringsInfoCollection =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstStringInfo>>;
        using CCurvesInfoCollection =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstCurveInfo>>;
        using CSurfacesInfoCollection =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>>;
        using CCustomPropertiesInfoCollection =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CCustomPropertyInfo,
                                              DataModel::Objects::IConstCustomPropertyInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>>;

        CBaseCoreDSPFilter();
        ~CBaseCoreDSPFilter() override;

        CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;

        void Init(double sampleRate, const CProcessingSettings& settings) override;
        void Uninit() override;

        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetParamsInfo() const override;
        const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetStringsInfo() const override;
        const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetCurvesInfo() const override;
        const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& GetSurfacesInfo() const override;
        const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
        GetCustomPropertiesInfo() const override;

        // Only parameter changes reach the module (through OnParamsChanged); a module with inputs of the other
        // kinds overrides this.
        void SetInputProperties(const IConstFilterProperties& values) override;

        const IIOConfiguration& GetCurrentIOConfiguration() const override;
        int GetTailSize() const override;
        int GetLatency() const override;

        void Process(const CProcessContext& context) override;
        bool ProcessSilentInput(const CProcessContext& context) override;
        void Reset() override;

        // True only while IsIdleAfterSilence said so after the last silent block and no block of input, reset,
        // Init or parameter change came since.
        bool SkipSilentBlock(int samplesCount) override;

        bool HandlesBypass() const override;
        void SetBypassed(bool bypassed) override;

        IOutputDataSync* GetOutputDataSync() override;
        void UpdateOutputs() override;
        void UpdateOutputObjects() override;

        // Modules without outputs of a kind share one empty vector per getter.
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetOutputParamsInfo() const override;
        const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
        GetPrivateOutputParamsInfo() const override;
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
        const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetOutputStringsInfo() const override;
        const Containers::IConstValueVector<const char*>& GetOutputStrings() const override;
        Containers::IVector<Core::IDirty>& GetOutputStringsDirtyFlags() override;
        const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetOutputCurvesInfo() const override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;
        const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& GetOutputSurfacesInfo() const override;
        const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetOutputSurfaces() const override;
        Containers::IVector<Core::IDirty>& GetOutputSurfacesDirtyFlags() override;
        const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
        GetOutputCustomPropertiesInfo() const override;
        const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
        GetOutputCustomProperties() const override;
        Containers::IVector<Core::IDirty>& GetOutputCustomPropertiesDirtyFlags() override;

        // The index given to the last Init, even when it names no alternative configuration.
        virtual int GetCurrentIOConfigurationIndex() const;

    protected:
        // A module's Clone copies the set-up, the silence bookkeeping and every descriptor list.
        CBaseCoreDSPFilter(const CBaseCoreDSPFilter& source);

        // Each replaces the matching list by copies of the given descriptors.
        void SetInputParamsInfo(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos);
        void SetOutputParamsInfo(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos);
        void SetOutputStringsInfo(const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& infos);
        void SetOutputCurvesInfo(const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& infos);
        void SetOutputSurfacesInfo(const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& infos);

        // Hooks. Every default does nothing (ShouldProcessWhileSilent answers false).
        virtual void OnParamsChanged(const Containers::IConstValueVector<double>& values);
        // Called instead of CoreProcess for a block that is skipped because the input is silent and the tail has
        // run out.
        virtual void ProcessSilence(int samplesCount);
        virtual void OnUpdatePrivateOutputs();
        virtual void OnUpdateOutputs();
        // Runs with the sample rate and channel counts stored; allocation belongs here.
        virtual void OnInit(const CProcessingSettings& settings);
        virtual void OnReset();
        // The module's DSP. The base does not apply context.variations: the module follows them itself.
        virtual void CoreProcess(const CProcessContext& context);
        // True for a module that makes sound without input, so that it keeps running on silent blocks.
        virtual bool ShouldProcessWhileSilent();
        // Asked after ProcessSilence, when a silent block went unprocessed (the tail run out, no processing while
        // silent): true when further silent blocks would change nothing in the module until its next block of
        // input, reset, Init or parameter change (its state is cleared, nothing in it moves on its own, and its
        // tail, latency and silence handling stay as they are). The default answers false: such a module's
        // silent blocks always run.
        virtual bool IsIdleAfterSilence();
        // What Process notes of a block of input before the module runs it, for a module that runs its blocks
        // itself rather than through Process's hooks.
        void NoteProcessedBlock(int samplesCount)
        {
            m_idleOnSilence = false;
            m_silentSamplesCount = 0;
            if (samplesCount > 0)
                m_hasProcessed = true;
        }
        // Runs before CoreProcess when the block has both input and output vectors.
        virtual void PreProcess(Containers::IVector<IAudioStream>* inputs, Containers::IVector<IAudioStream>* outputs,
                                int samplesCount, const IConstFilterPropertiesVariations* variations);

        double m_sampleRate;
        // -1: unbounded.
        int m_tailSize;
        int m_latency;
        bool m_bypassed;
        int m_inputsCount;
        int m_outputsCount;
        CParamsInfoCollection m_paramsInfo;
        CStringsInfoCollection m_stringsInfo;
        CCurvesInfoCollection m_curvesInfo;
        CSurfacesInfoCollection m_surfacesInfo;
        CCustomPropertiesInfoCollection m_customPropertiesInfo;
        CParamsInfoCollection m_outputParamsInfo;
        CParamsInfoCollection m_privateOutputParamsInfo;
        CStringsInfoCollection m_outputStringsInfo;
        CCurvesInfoCollection m_outputCurvesInfo;
        CSurfacesInfoCollection m_outputSurfacesInfo;
        CCustomPropertiesInfoCollection m_outputCustomPropertiesInfo;
        // Samples that went through ProcessSilentInput since the last Process or Init.
        std::int64_t m_silentSamplesCount;
        // A block of real input went through Process since Init: only then does a tail need flushing.
        bool m_hasProcessed;
        int m_ioConfigurationIndex;

    private:
        // Set by a skipped silent block when IsIdleAfterSilence agrees; cleared by everything that can change
        // what a silent block does.
        bool m_idleOnSilence = false;
    };
} // namespace Pellam::Audio::DSP
