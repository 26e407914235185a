#pragma once

namespace Pellam::Audio::Plugin
{
    // Where a plug-in's files lie outside the host's project: its data folder, the user's preferences folder and
    // the user's documents folder. Every text is never null: an entry that was not set is "". Folder entries other
    // than the data folder end with "/"; file entries and the data folder do not.
    class IAudioPluginDataPath
    {
    public:
        // "model.model" in the data folder's "Model" folder.
        virtual const char* GetModelFilePath() const = 0;
        virtual const char* GetSharedModelFilePath() const = 0;
        virtual const char* GetGlobalModelFilePath() const = 0;
        virtual const char* GetManualFilePath() const = 0;
        virtual const char* GetAboutFilePath() const = 0;
        // "default.xml" in the factory skins folder.
        virtual const char* GetDefaultSkinFilePath() const = 0;
        virtual const char* GetDataPath() const = 0;
        virtual const char* GetFactoryPresetsPath() const = 0;
        virtual const char* GetFactorySkinsPath() const = 0;
        virtual const char* GetLegalPath() const = 0;
        // "global.pref" in the preferences folder.
        virtual const char* GetGlobalSettingsFilePath() const = 0;
        virtual const char* GetPreferencesPath() const = 0;
        // The plug-in's own folder in the user's documents, which holds the user's presets and skins.
        virtual const char* GetUserDocumentsPath() const = 0;
        virtual const char* GetUserPresetsPath() const = 0;
        virtual const char* GetUserSkinsPath() const = 0;
        // Not a path: maker, package name and plug-in name joined by "_".
        virtual const char* GetPluginIdentifier() const = 0;
        virtual ~IAudioPluginDataPath() = default;
    };
} // namespace Pellam::Audio::Plugin
