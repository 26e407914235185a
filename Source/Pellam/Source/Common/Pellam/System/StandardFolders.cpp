#include "Pellam/System/StandardFolders.h"

#include "Platform/Foundation/SearchPaths.h"

#include <cstring>
#include <string>

namespace Pellam::System
{
    namespace Folders = Pellam::Platform::Foundation;

    namespace
    {
        void SetPath(char*& path, const std::string& folder)
        {
            if (folder.empty())
            {
                path = nullptr;
                return;
            }
            path = new char[folder.size() + 1];
            std::memcpy(path, folder.c_str(), folder.size() + 1);
        }

        void SetPreferencesPath(char*& path, const std::string& folder)
        {
            SetPath(path, folder.empty() ? folder : folder + "/Preferences");
        }
    } // namespace

    void GetUserHomeFolder(char*& path)
    {
        SetPath(path, Folders::GetHomeDirectory());
    }

    void GetUserDocumentsFolder(char*& path)
    {
        SetPath(path, Folders::GetUserDocumentsDirectory());
    }

    void GetUserLibraryFolder(char*& path)
    {
        SetPath(path, Folders::GetUserLibraryDirectory());
    }

    void GetUserPreferencesFolder(char*& path)
    {
        SetPreferencesPath(path, Folders::GetUserLibraryDirectory());
    }

    void GetSharedPreferencesFolder(char*& path)
    {
        SetPreferencesPath(path, Folders::GetLocalApplicationSupportDirectory());
    }

    void GetProgramFilesFolder(char*& path)
    {
        SetPath(path, Folders::GetLocalApplicationsDirectory());
    }

    void GetProgramFilesX86Folder(char*& path)
    {
        SetPath(path, Folders::GetLocalApplicationsDirectory());
    }

    void GetProgramFilesX64Folder(char*& path)
    {
        SetPath(path, Folders::GetLocalApplicationsDirectory());
    }

    void GetTemporaryFolder(char*& path)
    {
        SetPath(path, Folders::GetTemporaryDirectory());
    }
} // namespace Pellam::System
