/*
 * Reads the attributes of skin actions into texts, flags, paths and root folders, with a fixed
 * answer for what is absent. The readers build on Text, which turns a missing attribute into "",
 * so its result can go straight into a string or strcmp.
 */
#include "Pellam/AppEngine/GUIActions/GUIActionAttributes.h"

#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/System/PathList.h"
#include "Pellam/System/PathUtils.h"

#include <cstring>
#include <string>

namespace Pellam::AppEngine::GUIActions::Attributes
{
    const char* Text(const Containers::IConstNamedAttributes& attributes, const char* name)
    {
        return TextOr(attributes, name, "");
    }

    const char* TextOr(const Containers::IConstNamedAttributes& attributes, const char* name, const char* fallback)
    {
        // Only an absent attribute takes the fallback; one present but empty stays "".
        const char* value = attributes.GetValue(name);
        return value != nullptr ? value : fallback;
    }

    Core::CCharString Path(const Containers::IConstNamedAttributes& attributes, const char* name)
    {
        Core::CCharString path(Text(attributes, name));
        System::NormalizePath(path);
        return path;
    }

    bool FlagOnUnlessOff(const Containers::IConstNamedAttributes& attributes, const char* name)
    {
        const char* value = Text(attributes, name);
        // An absent or empty flag counts as on, and so does "False", since case matters.
        return std::strcmp(value, "false") != 0 && std::strcmp(value, "0") != 0;
    }

    void ReadRoots(const Containers::IConstNamedAttributes& attributes, const char* name, System::PathList& roots)
    {
        const Core::CCharString text = Path(attributes, name);
        System::PathList::Parse(roots, text.GetCString() != nullptr ? text.GetCString() : "", ';');
    }

    bool DefaultExtensionOf(const char* fileTypes, Core::CCharString& extension)
    {
        const std::string text(fileTypes != nullptr ? fileTypes : "");
        if (text.empty())
            return false;
        std::string first = text.substr(0, text.find(';'));
        // Searches from the start each time, as a removal can join a new "*.": "**..a" becomes
        // "*.a", then "a". For "*.txt;*.md" the result is "txt".
        for (std::size_t at = first.find("*."); at != std::string::npos; at = first.find("*."))
            first.erase(at, 2);
        extension = first == "*" ? "" : first.c_str();
        return true;
    }

    bool IsEmpty(const Core::CCharString& text)
    {
        // The pointer is tested first because a CCharString may hold null.
        return text.GetCString() == nullptr || *text.GetCString() == '\0';
    }
} // namespace Pellam::AppEngine::GUIActions::Attributes
