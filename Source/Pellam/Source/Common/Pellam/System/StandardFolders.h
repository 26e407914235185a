#pragma once

// The standard folders of the user and of the machine. Each getter sets path to a new[] absolute path, which the
// caller frees with delete[], or to null when the system has no such folder. The folders are named, not created.
// All may be called from any thread.
namespace Pellam::System
{
    void GetUserHomeFolder(char*& path);
    void GetUserDocumentsFolder(char*& path);
    void GetUserLibraryFolder(char*& path);
    // The "Preferences" folder inside the user library folder.
    void GetUserPreferencesFolder(char*& path);
    // A "Preferences" folder shared by every user of the machine.
    void GetSharedPreferencesFolder(char*& path);
    // All three: where applications for every user are installed.
    void GetProgramFilesFolder(char*& path);
    void GetProgramFilesX86Folder(char*& path);
    void GetProgramFilesX64Folder(char*& path);
    // May end with "/".
    void GetTemporaryFolder(char*& path);
} // namespace Pellam::System
