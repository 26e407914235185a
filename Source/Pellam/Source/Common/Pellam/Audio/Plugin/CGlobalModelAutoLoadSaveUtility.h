#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"

namespace Pellam::AppEngine
{
    class ISkinModel;
}

namespace Pellam::Audio::Plugin
{
    // Keeps a global model in an XML file (root "Global", the model under objectName): read once at construction,
    // written again after every change of a watched object, on the thread that delivers the change. A write that
    // fails is tried again at the next change. The model must outlive the utility (it owns it).
    class CGlobalModelAutoLoadSaveUtility
    {
    public:
        // An empty objectName, or one that cannot name an object in the file ("a/b"), takes the file's name
        // without its extension.
        CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel& model, const char* filePath, const char* objectName);
        CGlobalModelAutoLoadSaveUtility(const CGlobalModelAutoLoadSaveUtility&) = delete;
        CGlobalModelAutoLoadSaveUtility& operator=(const CGlobalModelAutoLoadSaveUtility&) = delete;
        ~CGlobalModelAutoLoadSaveUtility();

        void Save();
        const char* GetFilePath() const { return m_FilePath.GetCString(); }
        const char* GetObjectName() const { return m_ObjectName.GetCString(); }

    private:
        void OnChanged();

        AppEngine::ISkinModel& m_Model;
        bool m_Dirty = false;
        Core::CCharString m_FilePath;
        Core::CCharString m_ObjectName;
        Core::TCommand<CGlobalModelAutoLoadSaveUtility> m_Listener{this, &CGlobalModelAutoLoadSaveUtility::OnChanged};
    };

    // The file a global model is kept in: the preferences folder joined with the model's name and ".xml", or, when
    // the name is empty, would name another folder or cannot name the object in the file, the global model file's
    // own name and ".xml".
    Core::CCharString GetGlobalModelStateFilePath(const char* preferencesFolder, const char* modelName,
                                                  const char* globalModelPath);
} // namespace Pellam::Audio::Plugin
