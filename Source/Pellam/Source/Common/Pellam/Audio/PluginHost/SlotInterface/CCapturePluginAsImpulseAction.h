#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
} // namespace Pellam::Runtime

namespace Pellam::System
{
    class IThreadInvoker;
} // namespace Pellam::System

namespace Pellam::Audio::PluginHost
{
    // "Capture As Impulse": records the impulse response of the plug-in in a slot into the user's documents folder.
    // Each slot action embeds one; a skin may also declare it on its own. Interface thread.
    class CCapturePluginAsImpulseAction : public AppEngine::CBaseCustomAction
    {
    public:
        CCapturePluginAsImpulseAction() = default;
        CCapturePluginAsImpulseAction(const CCapturePluginAsImpulseAction&) = delete;
        CCapturePluginAsImpulseAction& operator=(const CCapturePluginAsImpulseAction&) = delete;
        ~CCapturePluginAsImpulseAction() override = default;

        void Execute() override;
        // True when the plug-in property and the sample-rate parameter were found.
        bool Connect(const AppEngine::IAppModelConnect& model) override;
        void Disconnect() override;

        void SetIds(const char* pluginPropertyId, const char* sampleRateParamId, const char* maxBlockSizeParamId);
        const Core::CCharString& GetPluginPropertyId() const { return m_PluginPropertyId; }
        const Core::CCharString& GetSampleRateParamId() const { return m_SampleRateParamId; }
        const Core::CCharString& GetMaxBlockSizeParamId() const { return m_MaxBlockSizeParamId; }

        // Where the captures go; the user's documents folder when empty (the default).
        void SetOutputFolder(const char* folder) { m_OutputFolder = folder; }

    private:
        Core::CCharString m_PluginPropertyId;
        Core::CCharString m_SampleRateParamId{"dsp.sample_rate"};
        Core::CCharString m_MaxBlockSizeParamId{"dsp.max_block_size"};
        Core::CCharString m_OutputFolder;
        System::IThreadInvoker* m_ThreadInvoker = nullptr;
        const DataModel::IConstCaptureCustomProperty* m_PluginProperty = nullptr;
        const DataModel::IConstCaptureParam* m_SampleRate = nullptr;
        const DataModel::IConstCaptureParam* m_MaxBlockSize = nullptr;
        const DataModel::IConstCaptureParam* m_ConnectedInputs = nullptr;
        const DataModel::IConstCaptureParam* m_ConnectedOutputs = nullptr;
        const DataModel::IConstCaptureParam* m_InputBuses = nullptr;
        const DataModel::IConstCaptureParam* m_OutputBuses = nullptr;
        const Runtime::INamedObjectsFactory* m_Global = nullptr;
    };

    // Makes the capture action from "plugin_property_id", "sample_rate_param_id" and "max_block_size_param_id".
    class CCapturePluginAsImpulseActionFactory : public AppEngine::CBaseCustomActionFactory
    {
    public:
        AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
    };
} // namespace Pellam::Audio::PluginHost
