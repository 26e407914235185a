/*
 * Works out the folder paths a plug-in uses and, for the preferences and documents folders, also
 * creates them. Those routines choose a root getter and a title, then pass through CreateUnder to
 * CreatePluginFolder, which does the work on disk. The data folder routines only derive text from
 * a module, executable or bundle path and create nothing. Results leave through HandOver as fresh
 * duplicates, and no state is kept between calls.
 */
#include "Pellam/Audio/Plugin/PluginFolders.h"

#include "Pellam/System/CModuleInfo.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"
#include "Pellam/System/StandardFolders.h"

namespace Pellam::Audio::Plugin
{
    using Core::CCharString;

    namespace
    {
        using SystemFolderGetter = void (*)(char*&);

        // Its address identifies the module that holds the plug-in's code.
        void PluginCodeAnchor() {}

        // Writes through path without a test, so callers check it for null first. The duplicate is
        // needed because the source strings are locals that end with the caller.
        void HandOver(const CCharString& text, char** path)
        {
            *path = text.Duplicate();
        }

        // The file name of modulePath without its last extension; "" when there is none.
        CCharString TitleOf(const char* modulePath)
        {
            return CCharString(System::GetFileNameWithoutExtension(CCharString(modulePath)), true);
        }

        CCharString HostTitle()
        {
            return TitleOf(System::CModuleInfo::GetProcessModule().GetPath());
        }

        // Asks for the module that contains this code instead of the process: a module at
        // "/p/Gain.so" loaded by "/h/Studio" gives "Gain" here and "Studio" from HostTitle.
        CCharString PluginTitle()
        {
            return TitleOf(
                System::CModuleInfo::GetModuleOf(reinterpret_cast<const void*>(&PluginCodeAnchor)).GetPath());
        }

        void CreateUnder(SystemFolderGetter getRoot, const char* makerName, const char* name, char** path)
        {
            if (path == nullptr)
                return;
            // Starts as null so that a getter which sets nothing does not leave an indeterminate
            // pointer for the string below.
            char* root = nullptr;
            getRoot(root);
            const CCharString rootPath(root, true);
            CreatePluginFolder(rootPath.GetCString(), makerName, name, path);
        }

        bool IsNamed(const CCharString& path, const char* name)
        {
            const CCharString fileName(System::GetFileName(path), true);
            return fileName == name;
        }
    } // namespace

    void CreatePluginFolder(const char* rootPath, const char* makerName, const char* name, char** path)
    {
        if (path == nullptr)
            return;
        CCharString folder(rootPath);
        // Appending the names to an empty root would give a path relative to the current
        // directory, and the folders would then be created there.
        if (folder.GetLength() == 0)
        {
            HandOver(folder, path);
            return;
        }
        System::CreateFolderRecursively(folder.GetCString());
        // Each level is created before the next is appended, since CreateFolder is used for one
        // level at a time. With root "/r", maker "A/B" and name "..", the folders are "/r/A_B" and
        // "/r/A_B/__".
        if (makerName != nullptr && *makerName != '\0')
        {
            System::AppendPathComponent(folder, Detail::MakeSafePathComponent(makerName).GetCString());
            System::CreateFolder(folder.GetCString());
        }
        System::AppendPathComponent(folder, Detail::MakeSafePathComponent(name).GetCString());
        System::CreateFolder(folder.GetCString());
        HandOver(folder, path);
    }

    void GetUserPreferencesFolderFor(const char* makerName, const char* name, char** path)
    {
        CreateUnder(&System::GetUserPreferencesFolder, makerName, name, path);
    }

    void GetUserPreferencesFolderForHost(const char* makerName, char** path)
    {
        // The temporary title lives until the end of this full expression, so its text stays valid
        // for the whole call.
        CreateUnder(&System::GetUserPreferencesFolder, makerName, HostTitle().GetCString(), path);
    }

    void GetUserPreferencesFolderForPlugin(const char* makerName, char** path)
    {
        CreateUnder(&System::GetUserPreferencesFolder, makerName, PluginTitle().GetCString(), path);
    }

    void GetUserDocumentsFolderFor(const char* makerName, const char* name, char** path)
    {
        CreateUnder(&System::GetUserDocumentsFolder, makerName, name, path);
    }

    void GetUserDocumentsFolderForHost(const char* makerName, char** path)
    {
        CreateUnder(&System::GetUserDocumentsFolder, makerName, HostTitle().GetCString(), path);
    }

    void GetUserDocumentsFolderForPlugin(const char* makerName, char** path)
    {
        CreateUnder(&System::GetUserDocumentsFolder, makerName, PluginTitle().GetCString(), path);
    }

    void GetCommonPreferencesFolderFor(const char* makerName, const char* name, char** path)
    {
        CreateUnder(&System::GetSharedPreferencesFolder, makerName, name, path);
    }

    void GetCommonPreferencesFolderForHost(const char* makerName, char** path)
    {
        CreateUnder(&System::GetSharedPreferencesFolder, makerName, HostTitle().GetCString(), path);
    }

    void GetCommonPreferencesFolderForPlugin(const char* makerName, char** path)
    {
        CreateUnder(&System::GetSharedPreferencesFolder, makerName, PluginTitle().GetCString(), path);
    }

    // Starts from the module holding this code, so inside a host the result belongs to the
    // plug-in; GetHostDataFolder applies the same rule to the process's executable.
    void GetPluginDataFolder(char** path)
    {
        const System::CModuleInfo module =
            System::CModuleInfo::GetModuleOf(reinterpret_cast<const void*>(&PluginCodeAnchor));
        Detail::GetExecutableDataFolder(module.GetPath(), path);
    }

    void GetHostDataFolder(char** path)
    {
        Detail::GetExecutableDataFolder(System::CModuleInfo::GetProcessModule().GetPath(), path);
    }

    void GetModuleDataFolder(const char* modulePath, char** path)
    {
        if (path == nullptr)
            return;
        const CCharString module(modulePath);
        if (module.GetLength() == 0)
        {
            HandOver(module, path);
            return;
        }
        // The title is appended without a separator, so this relies on GetFolderPath ending its
        // result with one: "/a/Gain.so" becomes "/a/", then "/a/Gain data".
        CCharString folder(System::GetFolderPath(module), true);
        folder.Append(TitleOf(modulePath), false);
        folder.Append(" data", false);
        HandOver(folder, path);
    }

    void GetBundleDataFolder(const char* bundlePath, char** path)
    {
        if (path == nullptr)
            return;
        CCharString folder(bundlePath);
        if (folder.GetLength() == 0)
        {
            HandOver(folder, path);
            return;
        }
        // The title is taken from the bundle path itself, before the inner components are added:
        // "/p/Gain.bundle" leads to "/p/Gain.bundle/Contents/Resources/Gain data".
        CCharString title = TitleOf(bundlePath);
        title.Append(" data", false);
        System::AppendPathComponent(folder, "Contents");
        System::AppendPathComponent(folder, "Resources");
        System::AppendPathComponent(folder, title.GetCString());
        HandOver(folder, path);
    }

    namespace Detail
    {
        void GetExecutableDataFolder(const char* executablePath, char** path)
        {
            if (path == nullptr)
                return;
            const CCharString executable(executablePath);
            if (executable.GetLength() == 0)
            {
                HandOver(executable, path);
                return;
            }
            CCharString title = TitleOf(executablePath);
            title.Append(" data", false);

            CCharString folder(System::GetFolderPath(executable), true);
            // An executable in a bundle keeps its data with the bundle's resources, not among the executables.
            CCharString parent(executable);
            System::GoToParentFolder(parent);
            // Both enclosing names have to match before the folder changes.
            // "/p/Gain.bundle/Contents/MacOS/Gain" leads to
            // "/p/Gain.bundle/Contents/Resources/Gain data", while "/opt/MacOS/Gain" fails the
            // second test and keeps "/opt/MacOS/Gain data".
            if (IsNamed(parent, "MacOS"))
            {
                CCharString contents(parent);
                System::GoToParentFolder(contents);
                if (IsNamed(contents, "Contents"))
                {
                    folder = contents;
                    System::AppendPathComponent(folder, "Resources");
                }
            }
            System::AppendPathComponent(folder, title.GetCString());
            HandOver(folder, path);
        }

        CCharString AppendedPath(const CCharString& path, const char* first, const char* second)
        {
            CCharString result(path);
            System::AppendPathComponent(result, first);
            if (second != nullptr)
                System::AppendPathComponent(result, second);
            return result;
        }

        CCharString AsFolderPath(CCharString path)
        {
            // The slash is ensured last, so it is present whatever normalizing leaves at the end
            // of the path.
            System::NormalizePath(path);
            System::EnsureTrailingSlash(path);
            return path;
        }

        CCharString MakeSafePathComponent(const char* name)
        {
            CCharString component(name);
            // These two names hold no separator, so the replacements below would let them through,
            // and appending ".." would climb out of the parent folder. A longer name that merely
            // begins with dots, such as "..a", stays as it is.
            if (component == "." || component == "..")
                return CCharString(component.GetLength() == 1 ? "_" : "__");
            component.Replace("/", "_");
            component.Replace("\\", "_");
            return component;
        }
    } // namespace Detail
} // namespace Pellam::Audio::Plugin
