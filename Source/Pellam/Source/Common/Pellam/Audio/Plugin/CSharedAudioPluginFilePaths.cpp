#include "Pellam/Audio/Plugin/CSharedAudioPluginFilePaths.h"

#include "Pellam/Audio/Plugin/IPackageInfo.h"
#include "Pellam/Audio/Plugin/PluginFolders.h"
#include "Pellam/System/FileUtils.h"

namespace Pellam::Audio::Plugin
{
    namespace SharedAudioPluginFilePathsDetail
    {
        using Core::CCharString;

        constexpr const char* kMaker = "Quenmar Audio";

        struct CPackageTexts
        {
            explicit CPackageTexts(const IPackageInfo* package)
            {
                if (package == nullptr)
                    return;
                maker = Text(package->GetManufacturer());
                packageName = Text(package->GetPackageName());
                pluginName = Text(package->GetPluginName());
            }

            static const char* Text(const char* text) { return text != nullptr ? text : ""; }

            // The maker the folders and the identifier are named after.
            const char* Maker() const { return *maker != '\0' ? maker : kMaker; }

            const char* maker = "";
            const char* packageName = "";
            const char* pluginName = "";
        };

        CCharString Joined(const char* first, const char* second, const char* third)
        {
            CCharString text(first);
            text.Append("_", false);
            text.Append(second, false);
            text.Append("_", false);
            text.Append(third, false);
            return text;
        }

        // documents/maker/folderName, each level created; "" when the system has no documents folder.
        CCharString DocumentsFolder(const char* maker, const char* folderName)
        {
            char* text = nullptr;
            GetUserDocumentsFolderFor(maker, folderName, &text);
            return CCharString(text, true);
        }
    } // namespace SharedAudioPluginFilePathsDetail

    CSharedAudioPluginFilePaths::CSharedAudioPluginFilePaths(const IPackageInfo* package, bool createUserFolders)
    {
        namespace Shared = SharedAudioPluginFilePathsDetail;
        using Core::CCharString;
        const Shared::CPackageTexts texts(package);
        const char* maker = texts.Maker();
        // The plug-in name becomes a folder name: it must not lead out of the components folder.
        const CCharString component = Detail::MakeSafePathComponent(texts.pluginName);

        char* text = nullptr;
        GetPluginDataFolder(&text);
        const CCharString bundleData(text, true);
        // Without the bundle's data folder every entry below it would be relative to the current folder.
        if (bundleData.GetLength() > 0)
        {
            CCharString data = Detail::AppendedPath(bundleData, "Resources", "Components");
            data = Detail::AppendedPath(data, component.GetCString());
            m_DataPath = data;
            m_ModelFilePath = Detail::AppendedPath(data, "Model", "model.model");
            m_SharedModelFilePath = Detail::AppendedPath(data, "Model", "shared.model");
            m_GlobalModelFilePath = Detail::AppendedPath(data, "Model", "global.model");
            m_ManualFilePath = Detail::AppendedPath(data, "manual.pdf");
            m_AboutFilePath = Detail::AppendedPath(data, "About", "about.xml");
            m_LegalPath = Detail::AsFolderPath(Detail::AppendedPath(data, "Legal"));
            m_FactorySkinsPath = Detail::AsFolderPath(Detail::AppendedPath(data, "Skins"));
            m_FactoryPresetsPath = Detail::AsFolderPath(Detail::AppendedPath(data, "Presets"));
            m_DefaultSkinFilePath = m_FactorySkinsPath;
            m_DefaultSkinFilePath.Append("default.xml", false);
        }

        const CCharString documents = Shared::DocumentsFolder(maker, texts.packageName);
        if (documents.GetLength() > 0)
        {
            m_UserDocumentsPath =
                Detail::AsFolderPath(Detail::AppendedPath(documents, "Components", component.GetCString()));
            m_UserSkinsPath = Detail::AsFolderPath(Detail::AppendedPath(m_UserDocumentsPath, "Skins"));
            m_UserPresetsPath = Detail::AsFolderPath(Detail::AppendedPath(m_UserDocumentsPath, "Presets"));
            if (createUserFolders)
            {
                System::CreateFolderRecursively(m_UserDocumentsPath.GetCString());
                System::CreateFolderRecursively(m_UserSkinsPath.GetCString());
                System::CreateFolderRecursively(m_UserPresetsPath.GetCString());
            }
        }

        text = nullptr;
        GetUserPreferencesFolderForPlugin(maker, &text);
        const CCharString preferences(text, true);
        // Likewise a bare "global.pref" would land in the current folder.
        if (preferences.GetLength() > 0)
        {
            const CCharString own = Detail::AppendedPath(preferences, "Components", component.GetCString());
            m_GlobalSettingsFilePath = Detail::AppendedPath(own, "global.pref");
            m_PreferencesPath = Detail::AsFolderPath(own);
        }

        m_PluginIdentifier = Shared::Joined(maker, "BuiltInComponents", texts.pluginName);
    }

    CSharedExternalAudioPluginFilePaths::CSharedExternalAudioPluginFilePaths(const IPackageInfo* package,
                                                                             bool createUserFolders)
        : CSharedAudioPluginFilePaths(package, false)
    {
        namespace Shared = SharedAudioPluginFilePathsDetail;
        const Shared::CPackageTexts texts(package);
        const char* maker = texts.Maker();
        const Core::CCharString documents = Shared::DocumentsFolder(maker, texts.pluginName);
        if (documents.GetLength() > 0)
        {
            m_UserDocumentsPath = Detail::AsFolderPath(documents);
            m_UserSkinsPath = Detail::AsFolderPath(Detail::AppendedPath(m_UserDocumentsPath, "Skins"));
            m_UserPresetsPath = Detail::AsFolderPath(Detail::AppendedPath(m_UserDocumentsPath, "Presets"));
            if (createUserFolders)
            {
                System::CreateFolderRecursively(m_UserDocumentsPath.GetCString());
                System::CreateFolderRecursively(m_UserSkinsPath.GetCString());
                System::CreateFolderRecursively(m_UserPresetsPath.GetCString());
            }
        }
        m_PluginIdentifier = Shared::Joined(maker, texts.pluginName, "");
    }

    CSharedAudioPluginFilePathsNoCreate::CSharedAudioPluginFilePathsNoCreate(const IPackageInfo* package)
        : CSharedAudioPluginFilePaths(package, false)
    {}
} // namespace Pellam::Audio::Plugin
