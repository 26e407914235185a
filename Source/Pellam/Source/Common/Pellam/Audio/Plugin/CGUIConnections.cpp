#include "Pellam/Audio/Plugin/CGUIConnections.h"

#include <cstring>

namespace Pellam::Audio::Plugin
{
    void CGUIConnections::SetHostContextName(const char* name)
    {
        if (name == nullptr)
            name = "";
        // The source may be this very buffer.
        if (name != m_HostContextName)
            std::strncpy(m_HostContextName, name, kHostContextNameSize);
        m_HostContextName[kHostContextNameSize - 1] = '\0';
    }

    void CGUIConnections::CopyFrom(const IPluginGUIConnections* source)
    {
        if (source == this)
            return;
        if (source == nullptr)
        {
            *this = CGUIConnections();
            return;
        }
        productInfo = source->GetProductInfo();
        customPropertyInitFactory = source->GetCustomPropertyInitFactory();
        processInfo = source->GetProcessInfo();
        SetHostContextName(source->GetHostContextName());
        connectedInputsCount = source->GetConnectedInputsCount();
        connectedOutputsCount = source->GetConnectedOutputsCount();
        inputBusesCount = source->GetInputBusesCount();
        outputBusesCount = source->GetOutputBusesCount();
        inputParams = source->GetInputParams();
        inputStrings = source->GetInputStrings();
        inputCurves = source->GetInputCurves();
        inputSurfaces = source->GetInputSurfaces();
        inputCustomProperties = source->GetInputCustomProperties();
        outputParams = source->GetOutputParams();
        privateOutputParams = source->GetPrivateOutputParams();
        outputStrings = source->GetOutputStrings();
        outputCurves = source->GetOutputCurves();
        outputSurfaces = source->GetOutputSurfaces();
        outputCustomProperties = source->GetOutputCustomProperties();
        pluginModel = source->GetPluginModel();
        pluginState = source->GetPluginState();
        undoHistory = source->GetUndoHistory();
        midiController = source->GetMIDIController();
        defaultSettings = source->GetDefaultSettings();
        midiInputDefault = source->GetMIDIInputDefault();
        midiOutputDefault = source->GetMIDIOutputDefault();
        programChangeChannel = source->GetProgramChangeChannel();
        presetsManager = source->GetPresetsManager();
        filePaths = source->GetFilePaths();
        sampleRate = source->GetSampleRate();
        maxBlockSize = source->GetMaxBlockSize();
        options = source->GetOptions();
        periodicCommand = source->GetPeriodicCommand();
        modelStateHolder = source->GetModelStateHolder();
        dspStateFactory = source->GetDSPStateFactory();
    }
} // namespace Pellam::Audio::Plugin
