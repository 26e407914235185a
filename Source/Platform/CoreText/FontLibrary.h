#pragma once

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>

namespace Pellam::Platform::CoreText
{
    // The library's own fontconfig set: the fonts its configuration names (FONTCONFIG_FILE, as for any fontconfig
    // user) plus the files the process registered, counted by real path. Every call takes the set's lock; patterns
    // handed out are new references for the caller.
    class CFontLibrary
    {
    public:
        static CFontLibrary& Get();

        // The face a family, full or PostScript name selects, else fontconfig's substitute; null only when the set
        // holds no face at all.
        FcPattern* MatchName(const std::string& name);
        // The face of the family with exactly these weight and slant classes in its file, else null.
        FcPattern* MatchFamilyStyle(const std::string& family, bool bold, bool italic);

        bool Register(const std::string& path);
        bool Unregister(const std::string& path);

        void SetUIFont(std::string family, float size);
        void GetUIFont(std::string& family, float& size);

    private:
        CFontLibrary();

        FcPattern* MatchLocked(FcPattern* request);
        FcPattern* FindByFullOrPostScriptName(const std::string& name);
        void RebuildApplicationSet();

        std::mutex m_Mutex;
        FcConfig* m_Config = nullptr;
        std::map<std::string, int> m_Registered;
        std::string m_UIFamily = "DejaVu Sans";
        float m_UISize = 13.0f;
    };

    // The traits a face's own file carries: bold from its weight class, italic from a slant other than roman.
    bool IsBoldFace(const FcPattern* pattern);
    bool IsItalicFace(const FcPattern* pattern);
    // Whether one of the pattern's family names is family (case and blanks ignored, as fontconfig compares them).
    bool HasFamily(const FcPattern* pattern, const std::string& family);
} // namespace Pellam::Platform::CoreText
