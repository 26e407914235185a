#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

namespace Pellam::Audio::Plugin
{
    class CAudioPluginSkinGUI;
}

namespace Pellam::System
{
    class IThreadInvoker;
}

// The skin action "LoadPresetFile": loads a preset file, given by "file_path" or by the current value of the string
// named in "file_path_string_id", through the GUI's presets manager. A relative path is looked for under the
// ";"-separated folders of "root_path", in their order; "load_context" ("Preset" by default) is the applicative
// context the file is read under. The load always runs on the model's thread, inside the GUI's preset loading
// bracket, so that it marks nothing as modified; a failed load shows nothing.
class CLoadPresetAction : public Pellam::AppEngine::CBaseCustomAction
{
public:
    CLoadPresetAction(Pellam::Audio::Plugin::CAudioPluginSkinGUI& gui,
                      const Pellam::Containers::IConstNamedAttributes& attributes);
    CLoadPresetAction(const CLoadPresetAction&) = delete;
    CLoadPresetAction& operator=(const CLoadPresetAction&) = delete;
    ~CLoadPresetAction() override;

    // Posts the load to the model's thread; nothing before Connect.
    void Execute() override;
    // False when "file_path_string_id" names no string: the action then loads "file_path".
    bool Connect(const Pellam::AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    const char* GetFilePath() const { return m_FilePath.GetCString(); }
    const char* GetLoadContext() const { return m_LoadContext.GetCString(); }
    const char* GetFilePathStringId() const { return m_FilePathStringId.GetCString(); }
    const Pellam::System::PathList& GetRoots() const { return m_Roots; }

private:
    void Load();

    Pellam::Core::CCharString m_FilePath;
    Pellam::Core::CCharString m_LoadContext;
    Pellam::Core::CCharString m_FilePathStringId;
    Pellam::System::PathList m_Roots;
    Pellam::Core::TCommand<CLoadPresetAction> m_LoadCommand{this, &CLoadPresetAction::Load};
    const Pellam::DataModel::IConstCaptureString* m_FilePathString = nullptr;
    Pellam::Audio::Plugin::CAudioPluginSkinGUI& m_GUI;
    Pellam::System::IThreadInvoker* m_Invoker = nullptr;
};

// Registered by the GUI under "LoadPresetFile" while it is connected to a plug-in with a presets manager; the GUI
// takes the type back before it goes.
class CLoadPresetActionFactory : public Pellam::AppEngine::CBaseCustomActionFactory
{
public:
    explicit CLoadPresetActionFactory(Pellam::Audio::Plugin::CAudioPluginSkinGUI& gui) : m_GUI(gui) {}

    CLoadPresetAction* CreateAction(const Pellam::Containers::IConstNamedAttributes& attributes) override;

private:
    Pellam::Audio::Plugin::CAudioPluginSkinGUI& m_GUI;
};
