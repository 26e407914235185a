#include "Pellam/Audio/Plugin/CGlobalModelAutoLoadSaveUtility.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/System/PathUtils.h"

#include <memory>

namespace Pellam::Audio::Plugin
{
    CGlobalModelAutoLoadSaveUtility::CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel& model, const char* filePath,
                                                                     const char* objectName)
        : m_Model(model), m_FilePath(filePath != nullptr ? filePath : "")
    {
        // A name the file cannot hold an object under would make every save fail: such a name is taken as empty.
        if (objectName != nullptr && *objectName != '\0' && Serialization::CXmlDataObject::IsXmlName(objectName))
            m_ObjectName = objectName;
        else if (const std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(m_FilePath)); name)
            m_ObjectName = name.get();

        Serialization::CXmlDataObject document("Global", 0);
        if (document.LoadFromFile(m_FilePath.GetCString()))
            document.ReadObject(m_ObjectName.GetCString(), m_Model);
        m_Model.GetWatchedChangedEvent().AddListener(m_Listener);
    }

    CGlobalModelAutoLoadSaveUtility::~CGlobalModelAutoLoadSaveUtility()
    {
        m_Model.GetWatchedChangedEvent().RemoveListener(m_Listener);
    }

    void CGlobalModelAutoLoadSaveUtility::OnChanged()
    {
        m_Dirty = true;
        Save();
    }

    void CGlobalModelAutoLoadSaveUtility::Save()
    {
        if (!m_Dirty)
            return;
        m_Dirty = false;
        Serialization::CXmlDataObject document("Global", 0);
        if (document.WriteObject(m_ObjectName.GetCString(), m_Model))
            document.SaveToFile(m_FilePath.GetCString());
    }

    Core::CCharString GetGlobalModelStateFilePath(const char* preferencesFolder, const char* modelName,
                                                  const char* globalModelPath)
    {
        Core::CCharString fileName;
        // The name must also name the object in the file, or no save would ever succeed; such a name holds no
        // "/" either, which would write into a folder nobody made, or outside the preferences.
        if (modelName != nullptr && Serialization::CXmlDataObject::IsXmlName(modelName))
            fileName = modelName;
        else if (const std::unique_ptr<char[]> name(
                     System::GetFileName(Core::CCharString(globalModelPath != nullptr ? globalModelPath : "")));
                 name)
            fileName = name.get();
        fileName.Append(".xml", false);
        Core::CCharString path(preferencesFolder != nullptr ? preferencesFolder : "");
        System::AppendPathComponent(path, fileName.GetCString());
        return path;
    }
} // namespace Pellam::Audio::Plugin
