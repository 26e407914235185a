#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"

namespace Pellam::Core
{
    class ICommand;
    class IMessageLog;
} // namespace Pellam::Core

namespace Pellam::AppEngine
{
    class ICustomAppModel;
    class ISkinModel;
} // namespace Pellam::AppEngine

namespace Pellam::Audio::Plugin
{
    class IPluginGUIConnections;

    // Loads a plug-in's own model file into model: the file's variables include the PLUGIN_ ones, and before its
    // model pass the model receives the engine objects and the objects of the shared and global models (each may
    // be null; they live on the model's thread) whose identifiers the file asks for. factoryHook (may be null)
    // registers further action types and variables before anything is read. True when the file was loaded.
    bool LoadPluginModel(const char* path, AppEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                         Core::IMessageLog* log, Core::ICommand* valueChangedCommand,
                         Core::ICommand* valueChangedCommand2, AppEngine::ISkinModel* sharedModel,
                         AppEngine::ISkinModel* globalModel, PluginModelFactoryHook factoryHook);

    // A model file with nothing of the plug-in: the shared and global models.
    bool LoadModelFile(const char* path, AppEngine::ISkinModel& model, Core::IMessageLog* log,
                       PluginModelFactoryHook factoryHook);

    // The PLUGIN_ variables of a plug-in model file. Counts of absent collections are "0"; texts of an absent
    // record (product, data paths) are not written at all.
    void SetPluginModelVariables(const IPluginGUIConnections& connections, AppEngine::ICustomAppModel& variables);
} // namespace Pellam::Audio::Plugin
