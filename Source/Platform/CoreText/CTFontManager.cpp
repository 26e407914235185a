#include "Platform/CoreText/CTFontManager.h"

#include "Platform/CoreText/FontLibrary.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace Pellam::Platform::CoreText
{
    namespace
    {
        // One file reached through two names is counted once, by its real path; "" when it has none.
        std::string RealPath(CFURLRef url)
        {
            if (url == nullptr)
                return {};
            const std::unique_ptr<char, decltype(&std::free)> real(realpath(url->GetPath().c_str(), nullptr),
                                                                   &std::free);
            return real != nullptr ? std::string(real.get()) : std::string();
        }

        bool IsRegularFile(const std::string& path)
        {
            struct stat info = {};
            return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }

        bool Done(bool result, CFErrorRef* error)
        {
            if (error != nullptr)
                *error = nullptr;
            return result;
        }
    } // namespace

    bool CTFontManagerRegisterFontsForURL(CFURLRef url, CTFontManagerScope scope, CFErrorRef* error)
    {
        const std::string path = RealPath(url);
        if (scope != kCTFontManagerScopeProcess || !IsRegularFile(path))
            return Done(false, error);
        return Done(CFontLibrary::Get().Register(path), error);
    }

    bool CTFontManagerUnregisterFontsForURL(CFURLRef url, CTFontManagerScope scope, CFErrorRef* error)
    {
        if (scope != kCTFontManagerScopeProcess || url == nullptr)
            return Done(false, error);
        // A file removed since it was registered has no real path any more: its registration goes by the name given.
        std::string path = RealPath(url);
        if (path.empty())
            path = url->GetPath();
        return Done(CFontLibrary::Get().Unregister(path), error);
    }
} // namespace Pellam::Platform::CoreText
