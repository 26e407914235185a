#pragma once

#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Core/CCharString.h"

namespace Pellam::Audio::Plugin
{
    // Holds the locations of a plug-in's files. Every entry starts empty; a derived class fills them in its
    // constructor, and they never change afterwards, so the getters may be called from any thread and the texts
    // they return live as long as the object.
    class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
    {
    public:
        CAudioPluginFilePathsBase();
        ~CAudioPluginFilePathsBase() override;

        // maker "_" package "_" plugin; a null text counts as empty.
        static Core::CCharString BuildPluginIdentifier(const char* maker, const char* package, const char* plugin);

        const char* GetModelFilePath() const override;
        const char* GetSharedModelFilePath() const override;
        const char* GetGlobalModelFilePath() const override;
        const char* GetManualFilePath() const override;
        const char* GetAboutFilePath() const override;
        const char* GetDefaultSkinFilePath() const override;
        const char* GetDataPath() const override;
        const char* GetFactoryPresetsPath() const override;
        const char* GetFactorySkinsPath() const override;
        const char* GetLegalPath() const override;
        const char* GetGlobalSettingsFilePath() const override;
        const char* GetPreferencesPath() const override;
        const char* GetUserDocumentsPath() const override;
        const char* GetUserPresetsPath() const override;
        const char* GetUserSkinsPath() const override;
        const char* GetPluginIdentifier() const override;

    protected:
        Core::CCharString m_ModelFilePath;
        Core::CCharString m_SharedModelFilePath;
        Core::CCharString m_GlobalModelFilePath;
        Core::CCharString m_ManualFilePath;
        Core::CCharString m_AboutFilePath;
        Core::CCharString m_DefaultSkinFilePath;
        Core::CCharString m_FactorySkinsPath;
        Core::CCharString m_FactoryPresetsPath;
        Core::CCharString m_DataPath;
        Core::CCharString m_LegalPath;
        Core::CCharString m_GlobalSettingsFilePath;
        Core::CCharString m_PreferencesPath;
        Core::CCharString m_UserDocumentsPath;
        Core::CCharString m_UserPresetsPath;
        Core::CCharString m_UserSkinsPath;
        Core::CCharString m_PluginIdentifier;
    };
} // namespace Pellam::Audio::Plugin
