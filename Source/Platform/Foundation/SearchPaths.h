#pragma once

#include "Platform/PlatformAPI.h"

#include <string>

// The standard folders of the machine and of the user: absolute paths, named but not created. Each answers the
// empty text when the system gives no such folder (no home folder, for instance).
namespace Pellam::Platform::Foundation
{
    PELLAM_PLATFORM_API std::string GetHomeDirectory();
    // XDG_DOCUMENTS_DIR of the user's user-dirs.dirs when it names one, else Documents in the home folder.
    PELLAM_PLATFORM_API std::string GetUserDocumentsDirectory();
    // Where the user's settings live: XDG_CONFIG_HOME, else .config in the home folder.
    PELLAM_PLATFORM_API std::string GetUserLibraryDirectory();
    // Settings shared by every user of the machine.
    PELLAM_PLATFORM_API std::string GetLocalApplicationSupportDirectory();
    // Where applications for every user are installed.
    PELLAM_PLATFORM_API std::string GetLocalApplicationsDirectory();
    // TMPDIR when it is an absolute path, else /tmp.
    PELLAM_PLATFORM_API std::string GetTemporaryDirectory();

    // Moves every folder above under root, read as the top folder of the file system, and stops reading the
    // environment: home becomes root/home, shared settings root/etc/xdg, and so on. Null or empty goes back to the
    // system's folders. For tests, which must never touch the real home folder.
    PELLAM_PLATFORM_API void SetStandardFoldersRoot(const char* root);
} // namespace Pellam::Platform::Foundation
