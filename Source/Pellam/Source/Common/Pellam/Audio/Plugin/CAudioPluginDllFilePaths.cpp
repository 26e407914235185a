/*
 * Works out the plug-in's file and folder paths once, in the constructor, from the data,
 * preferences and user documents folders and the package's names. Each group of paths is filled
 * only if its base folder was found and otherwise stays empty, so an empty path means that the
 * location is not available. The user folders are also created on disk.
 */
#include "Pellam/Audio/Plugin/CAudioPluginDllFilePaths.h"

#include "Pellam/Audio/Plugin/IPackageInfo.h"
#include "Pellam/Audio/Plugin/PluginFolders.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"

namespace Pellam::Audio::Plugin
{
    using Core::CCharString;

    namespace
    {
        constexpr const char* DefaultMaker = "Quenmar Audio";

        // Returns the path whatever the outcome of the creation, so a filled member does not prove
        // that the folder exists.
        CCharString CreatedFolder(const CCharString& path, const char* name)
        {
            CCharString folder = Detail::AsFolderPath(Detail::AppendedPath(path, name));
            System::CreateFolderRecursively(folder.GetCString());
            return folder;
        }

        // Turns null into an empty text, so the checks below can look at the first character
        // without a null test.
        const char* TextOf(const char* text)
        {
            return text != nullptr ? text : "";
        }
    } // namespace

    CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const IPackageInfo* package)
    {
        char* text = nullptr;
        GetPluginDataFolder(&text);
        const CCharString data(text, true);

        // The maker goes into the preferences folder, the documents folder and the identifier, so
        // the fallback for a missing or empty name must be settled before any of them is built.
        const char* maker = package != nullptr ? TextOf(package->GetManufacturer()) : "";
        if (*maker == '\0')
            maker = DefaultMaker;

        // The previous buffer now belongs to the data string. Clearing the pointer keeps a second
        // string from taking it over if the call leaves it unset.
        text = nullptr;
        GetUserPreferencesFolderForPlugin(maker, &text);
        const CCharString preferences(text, true);

        // Without a data folder every entry below it would be a path relative to whatever the current folder is.
        if (data.GetLength() > 0)
        {
            m_DataPath = data;
            m_ModelFilePath = Detail::AppendedPath(data, "Model", "model.model");
            m_SharedModelFilePath = Detail::AppendedPath(data, "Model", "shared.model");
            m_GlobalModelFilePath = Detail::AppendedPath(data, "Model", "global.model");
            m_ManualFilePath = Detail::AppendedPath(data, "manual.pdf");
            m_AboutFilePath = Detail::AppendedPath(data, "About", "about.xml");

            m_LegalPath = Detail::AsFolderPath(Detail::AppendedPath(data, "Legal"));
            m_FactorySkinsPath = Detail::AsFolderPath(Detail::AppendedPath(data, "Skins"));
            // Built on the skins folder, which therefore has to be assigned first.
            m_DefaultSkinFilePath = Detail::AppendedPath(m_FactorySkinsPath, "default.xml");
            m_FactoryPresetsPath = Detail::AsFolderPath(Detail::AppendedPath(data, "Presets"));
        }

        const char* plugin = package != nullptr ? TextOf(package->GetPluginName()) : "";
        const char* packageName = package != nullptr ? TextOf(package->GetPackageName()) : "";
        text = nullptr;
        // A named package supplies the documents folder for its plug-ins; without a name the
        // lookup falls back to the one for the plug-in itself.
        if (*packageName != '\0')
            GetUserDocumentsFolderFor(maker, packageName, &text);
        else
            GetUserDocumentsFolderForPlugin(maker, &text);
        const CCharString base(text, true);
        if (base.GetLength() > 0)
        {
            // The plug-in name is turned into a safe path component because it becomes a folder
            // name; the identifier below uses it unaltered. Skins and presets go inside this
            // folder, so it comes first.
            m_UserDocumentsPath = CreatedFolder(base, Detail::MakeSafePathComponent(plugin).GetCString());
            m_UserSkinsPath = CreatedFolder(m_UserDocumentsPath, "Skins");
            m_UserPresetsPath = CreatedFolder(m_UserDocumentsPath, "Presets");
        }

        m_PluginIdentifier = BuildPluginIdentifier(maker, packageName, plugin);

        // Likewise a bare "global.pref" would land in the current folder.
        if (preferences.GetLength() > 0)
        {
            // Left empty when there is no preferences folder; CAudioPluginDefaultSettings refuses
            // to load or save with an empty settings path.
            m_GlobalSettingsFilePath = Detail::AppendedPath(preferences, "global.pref");
            m_PreferencesPath = Detail::AsFolderPath(preferences);
        }
    }
} // namespace Pellam::Audio::Plugin
