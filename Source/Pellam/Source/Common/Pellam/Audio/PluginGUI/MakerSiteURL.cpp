#include "Pellam/Audio/PluginGUI/MakerSiteURL.h"

#include <cstring>
#include <string>

// The build's setting reaches this unit alone (CMakeLists.txt), so that changing it recompiles one file.
#ifndef PELLAM_MAKER_SITE_URL
#define PELLAM_MAKER_SITE_URL ""
#endif

namespace Pellam::Audio::Plugin
{
    namespace
    {
        bool IsHostByte(unsigned char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                   c == ':' || c == '[' || c == ']';
        }

        // The bytes a path may hold as typed in a setting: no blank, quote, query, fragment or escape the
        // system's opener could read differently.
        bool IsPathByte(unsigned char c)
        {
            return IsHostByte(c) || c == '/' || c == '_' || c == '~' || c == '%' || c == '+' || c == '=' || c == '@';
        }

        // The address answered, checked once per setting.
        std::string& Answer()
        {
            static std::string answer = IsMakerSiteURL(PELLAM_MAKER_SITE_URL) ? PELLAM_MAKER_SITE_URL : "";
            return answer;
        }
    } // namespace

    bool IsMakerSiteURL(const char* url)
    {
        if (url == nullptr)
            return false;
        std::size_t schemeLength = 0;
        if (std::strncmp(url, "https://", 8) == 0)
            schemeLength = 8;
        else if (std::strncmp(url, "http://", 7) == 0)
            schemeLength = 7;
        else
            return false;
        const char* host = url + schemeLength;
        std::size_t hostLength = 0;
        while (host[hostLength] != '\0' && host[hostLength] != '/')
        {
            if (!IsHostByte(static_cast<unsigned char>(host[hostLength])))
                return false;
            ++hostLength;
        }
        // A host must start with a letter, a digit or an IPv6 bracket, never with a port or a dot.
        if (hostLength == 0 || host[0] == ':' || host[0] == '.' || host[0] == '-')
            return false;
        for (const char* path = host + hostLength; *path != '\0'; ++path)
            if (!IsPathByte(static_cast<unsigned char>(*path)))
                return false;
        return true;
    }

    const char* GetMakerSiteURL()
    {
        return Answer().c_str();
    }

    void SetMakerSiteURL(const char* url)
    {
        const char* chosen = url != nullptr ? url : PELLAM_MAKER_SITE_URL;
        Answer() = IsMakerSiteURL(chosen) ? chosen : "";
    }
} // namespace Pellam::Audio::Plugin
