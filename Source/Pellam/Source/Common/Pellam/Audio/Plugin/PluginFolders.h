#pragma once

#include "Pellam/Core/CCharString.h"

// Folders of a plug-in: its data folder beside its executable or inside its bundle, and its own folders under the
// user's and the machine's standard folders. Every routine sets *path to a new[] text that the caller frees with
// delete[] (nothing happens when path is null) and reports no failure: folders that cannot be created are left
// to the readers to find missing. A standard folder the system does not have gives the empty text, never a
// relative path.
namespace Pellam::Audio::Plugin
{
    // rootPath/makerName/name, creating each level for the owner only; an existing folder is fine. The root is
    // created with its missing parents, as the standard folders of a fresh account may not exist yet; the two
    // levels below it one at a time. A null or empty makerName leaves its level out. The names become single
    // folder names: "/" and "\" in them turn into "_", as do the names "." and "..". The path is handed over
    // whether or not the folders could be created; an empty rootPath gives "" and creates nothing.
    void CreatePluginFolder(const char* rootPath, const char* makerName, const char* name, char** path);

    // The host title is the file name of the process's executable without its last extension, the plug-in title
    // that of the module holding the plug-in's code.
    void GetUserPreferencesFolderFor(const char* makerName, const char* name, char** path);
    void GetUserPreferencesFolderForHost(const char* makerName, char** path);
    void GetUserPreferencesFolderForPlugin(const char* makerName, char** path);
    void GetUserDocumentsFolderFor(const char* makerName, const char* name, char** path);
    void GetUserDocumentsFolderForHost(const char* makerName, char** path);
    void GetUserDocumentsFolderForPlugin(const char* makerName, char** path);
    // The machine's preferences folder, shared by all its users.
    void GetCommonPreferencesFolderFor(const char* makerName, const char* name, char** path);
    void GetCommonPreferencesFolderForHost(const char* makerName, char** path);
    void GetCommonPreferencesFolderForPlugin(const char* makerName, char** path);

    // The data folder of the module holding the plug-in's code, or of the process's executable: "<title> data"
    // beside the executable, or in "Contents/Resources" when the executable sits in a bundle's "Contents/MacOS".
    void GetPluginDataFolder(char** path);
    void GetHostDataFolder(char** path);
    // "<title> data" beside the file at modulePath, whatever folder that is.
    void GetModuleDataFolder(const char* modulePath, char** path);
    // bundlePath/Contents/Resources/"<title> data", the title being the bundle's name without its extension.
    void GetBundleDataFolder(const char* bundlePath, char** path);

    namespace Detail
    {
        // The data folder rule of GetPluginDataFolder and GetHostDataFolder, for an executable at executablePath;
        // "" when the path is empty.
        void GetExecutableDataFolder(const char* executablePath, char** path);
        // name (null counts as empty) as one folder name that cannot reach outside the folder it is put in.
        Core::CCharString MakeSafePathComponent(const char* name);
        // path with first, then second when given, appended as path components.
        Core::CCharString AppendedPath(const Core::CCharString& path, const char* first, const char* second = nullptr);
        // path normalized, with a final "/" when not empty: how every folder entry of the data paths reads.
        Core::CCharString AsFolderPath(Core::CCharString path);
    } // namespace Detail
} // namespace Pellam::Audio::Plugin
