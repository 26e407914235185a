#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/IFindFileCheck.h"
#include "Platform/VST3/FUnknown.h"

namespace Pellam::Audio::VST3Host
{
    // Accepts a bundle as a substitute for a missing one: a name sharing more than the threshold of leading
    // characters (half the wanted name without its extension, at least 2), the same extension, and a factory that
    // lists the wanted class.
    class CVST3PluginFileChecker : public System::IFindFileCheck
    {
    public:
        CVST3PluginFileChecker(const char* wantedPath, const Platform::VST3::FUID& classID);
        bool Check(const char* parentPath, const char* entryName) override;
        int GetMinCommonPrefix() const { return m_minCommonPrefix; }

    private:
        Platform::VST3::FUID m_classID;
        Core::CCharString m_fileName;
        Core::CCharString m_extension;
        int m_minCommonPrefix;
    };

    // The path to use for a bundle expected at path: path itself when something is there, else a remembered
    // redirection whose target exists, else a bundle of that name below folder, else a substitute the checker
    // accepts, else path. Redirections found by a search are remembered (the 64 most recent) for the process.
    Core::CCharString FindMovedVST3Plugin(const Core::CCharString& path, const Platform::VST3::FUID& classID,
                                          const char* folder);
    void ClearMovedVST3PluginCache();
    // How many times the folder was searched.
    int GetMovedVST3PluginSearchCount();
} // namespace Pellam::Audio::VST3Host
