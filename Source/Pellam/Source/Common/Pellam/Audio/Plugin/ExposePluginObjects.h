#pragma once

namespace Pellam::Core
{
    class ICommand;
}

namespace Pellam::AppEngine
{
    class ISkinModel;
    class ISkinModelExposure;
} // namespace Pellam::AppEngine

namespace Pellam::DataModel
{
    class IConstObjectInfo;
}

namespace Pellam::Audio::Plugin
{
    class IPluginGUIConnections;

    // Publishes the running engine into a skin model under the "dsp." and "midi." identifiers: processing set-up,
    // the DSP core's state, every input and output parameter with its pause switch ("<id>.paused"), the last CC
    // message and the CC assignment of each parameter. The engine changes on the audio thread, so everything but
    // the DSP state reaches the model through timer proxies on the model's timer provider; the commands run on the
    // model's thread. An identifier the exposure refuses (null: every one accepted) builds nothing. Whatever is
    // built belongs to the model; nothing is kept after the call.
    void ExposePluginObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                             const AppEngine::ISkinModelExposure* exposure, Core::ICommand* valueChangedCommand,
                             Core::ICommand* valueChangedCommand2, Core::ICommand* inputMIDISettingsCommand,
                             Core::ICommand* outputMIDISettingsCommand, bool pollValues);

    // Runs the commands when an entry of the description's metadata changes, the change reaching the model's
    // thread through its invoker; nested descriptions are followed. Nothing without metadata or commands.
    void ConnectMetadataListeners(AppEngine::ISkinModel& model, const DataModel::IConstObjectInfo& info,
                                  Core::ICommand* command, Core::ICommand* command2);
} // namespace Pellam::Audio::Plugin
