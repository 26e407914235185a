#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/IFindFileCheck.h"

namespace Pellam::Audio::VSTHost
{
    // Accepts a bundle as a substitute for a missing one: a name sharing more than half of the missing name's
    // leading characters (at least 2), the same extension, and an instance that reports the wanted identifier.
    class CVSTPluginFileChecker : public System::IFindFileCheck
    {
    public:
        CVSTPluginFileChecker(const char* missingPath, int identifier);
        bool Check(const char* folder, const char* entryName) override;
        int GetThreshold() const { return m_threshold; }

    private:
        int m_identifier;
        Core::CCharString m_fileName;
        Core::CCharString m_extension;
        int m_threshold;
    };

    // The path to use for a bundle expected at candidate: candidate itself when a file is there, else a bundle
    // of the same name in the plug-in folders, else a substitute the checker accepts, else candidate. Successful
    // redirections are remembered (the 64 most recent) for the rest of the process.
    Core::CCharString FindMovedPlugin(const Core::CCharString& candidate, int identifier, const char* const* folders,
                                      int foldersCount);
    // Forgets every remembered redirection.
    void ClearMovedPluginCache();
    // How many times the folders were searched; a remembered redirection is served without a search.
    int GetMovedPluginSearchCount();
} // namespace Pellam::Audio::VSTHost
