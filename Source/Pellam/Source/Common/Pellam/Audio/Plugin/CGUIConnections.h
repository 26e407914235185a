#pragma once

#include "Pellam/Audio/Plugin/IPluginGUIConnections.h"

namespace Pellam::Audio::Plugin
{
    // The connections as a plain record, one field per getter. Whoever keeps one refreshes it only through
    // CopyFrom, so that the plug-in may hand over a temporary record.
    class CGUIConnections : public IPluginGUIConnections
    {
    public:
        static constexpr int kHostContextNameSize = 256;

        CGUIConnections() = default;
        CGUIConnections(const CGUIConnections& other) { CopyFrom(&other); }
        CGUIConnections& operator=(const CGUIConnections& other)
        {
            CopyFrom(&other);
            return *this;
        }
        ~CGUIConnections() override = default;

        // Null resets every field to its default: pointers null, the host context name empty, default options.
        void CopyFrom(const IPluginGUIConnections* source);
        // Cut to kHostContextNameSize - 1 characters; null empties it.
        void SetHostContextName(const char* name);

        const DSP::IConstFilterProductInfo* GetProductInfo() const override { return productInfo; }
        DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const override
        {
            return customPropertyInitFactory;
        }
        const DSP::IProcessInfo* GetProcessInfo() const override { return processInfo; }
        const char* GetHostContextName() const override { return m_HostContextName; }
        Core::TIConstValue<int>* GetConnectedInputsCount() const override { return connectedInputsCount; }
        Core::TIConstValue<int>* GetConnectedOutputsCount() const override { return connectedOutputsCount; }
        Core::TIConstValue<int>* GetInputBusesCount() const override { return inputBusesCount; }
        Core::TIConstValue<int>* GetOutputBusesCount() const override { return outputBusesCount; }
        Containers::IVector<DataModel::ICaptureParam>* GetInputParams() const override { return inputParams; }
        CStringFactories* GetInputStrings() const override { return inputStrings; }
        CCurveFactories* GetInputCurves() const override { return inputCurves; }
        CSurfaceFactories* GetInputSurfaces() const override { return inputSurfaces; }
        CCustomPropertyFactories* GetInputCustomProperties() const override { return inputCustomProperties; }
        Containers::IVector<DataModel::IConstCaptureParam>* GetOutputParams() const override { return outputParams; }
        Containers::IVector<DataModel::ICaptureParam>* GetPrivateOutputParams() const override
        {
            return privateOutputParams;
        }
        COutputStringFactories* GetOutputStrings() const override { return outputStrings; }
        COutputCurveFactories* GetOutputCurves() const override { return outputCurves; }
        COutputSurfaceFactories* GetOutputSurfaces() const override { return outputSurfaces; }
        COutputCustomPropertyFactories* GetOutputCustomProperties() const override { return outputCustomProperties; }
        IAudioPluginModel* GetPluginModel() const override { return pluginModel; }
        Serialization::ISerializable* GetPluginState() const override { return pluginState; }
        Serialization::IHistoryManager* GetUndoHistory() const override { return undoHistory; }
        IMIDIController* GetMIDIController() const override { return midiController; }
        IAudioPluginDefaultSettings* GetDefaultSettings() const override { return defaultSettings; }
        Core::TIValue<bool>* GetMIDIInputDefault() const override { return midiInputDefault; }
        Core::TIValue<bool>* GetMIDIOutputDefault() const override { return midiOutputDefault; }
        Core::TIValue<int>* GetProgramChangeChannel() const override { return programChangeChannel; }
        IPresetsManager* GetPresetsManager() const override { return presetsManager; }
        const IAudioPluginDataPath* GetFilePaths() const override { return filePaths; }
        Core::TIConstValue<double>* GetSampleRate() const override { return sampleRate; }
        Core::TIConstValue<double>* GetMaxBlockSize() const override { return maxBlockSize; }
        const PluginGUIOptions& GetOptions() const override { return options; }
        Core::ICommand* GetPeriodicCommand() const override { return periodicCommand; }
        AppEngine::CModelState* GetModelStateHolder() const override { return modelStateHolder; }
        ICustomPropertyFactory* GetDSPStateFactory() const override { return dspStateFactory; }

        const DSP::IConstFilterProductInfo* productInfo = nullptr;
        DataModel::Objects::ICustomPropertyInitFactory* customPropertyInitFactory = nullptr;
        const DSP::IProcessInfo* processInfo = nullptr;
        Core::TIConstValue<int>* connectedInputsCount = nullptr;
        Core::TIConstValue<int>* connectedOutputsCount = nullptr;
        Core::TIConstValue<int>* inputBusesCount = nullptr;
        Core::TIConstValue<int>* outputBusesCount = nullptr;
        Containers::IVector<DataModel::ICaptureParam>* inputParams = nullptr;
        CStringFactories* inputStrings = nullptr;
        CCurveFactories* inputCurves = nullptr;
        CSurfaceFactories* inputSurfaces = nullptr;
        CCustomPropertyFactories* inputCustomProperties = nullptr;
        Containers::IVector<DataModel::IConstCaptureParam>* outputParams = nullptr;
        Containers::IVector<DataModel::ICaptureParam>* privateOutputParams = nullptr;
        COutputStringFactories* outputStrings = nullptr;
        COutputCurveFactories* outputCurves = nullptr;
        COutputSurfaceFactories* outputSurfaces = nullptr;
        COutputCustomPropertyFactories* outputCustomProperties = nullptr;
        IAudioPluginModel* pluginModel = nullptr;
        Serialization::ISerializable* pluginState = nullptr;
        Serialization::IHistoryManager* undoHistory = nullptr;
        IMIDIController* midiController = nullptr;
        IAudioPluginDefaultSettings* defaultSettings = nullptr;
        Core::TIValue<bool>* midiInputDefault = nullptr;
        Core::TIValue<bool>* midiOutputDefault = nullptr;
        Core::TIValue<int>* programChangeChannel = nullptr;
        IPresetsManager* presetsManager = nullptr;
        const IAudioPluginDataPath* filePaths = nullptr;
        Core::TIConstValue<double>* sampleRate = nullptr;
        Core::TIConstValue<double>* maxBlockSize = nullptr;
        PluginGUIOptions options;
        Core::ICommand* periodicCommand = nullptr;
        AppEngine::CModelState* modelStateHolder = nullptr;
        ICustomPropertyFactory* dspStateFactory = nullptr;

    private:
        char m_HostContextName[kHostContextNameSize] = {};
    };
} // namespace Pellam::Audio::Plugin
