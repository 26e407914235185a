#pragma once

#include "Pellam/Core/CCharString.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::System
{
    class PathList;
}

// How the GUI actions of skins read the attributes of their ACTION elements.
namespace Pellam::AppEngine::GUIActions::Attributes
{
    // The attribute's text; "" when it is absent.
    const char* Text(const Containers::IConstNamedAttributes& attributes, const char* name);
    // The attribute's text, or fallback when it is absent.
    const char* TextOr(const Containers::IConstNamedAttributes& attributes, const char* name, const char* fallback);
    // The attribute's text as a normalised path.
    Core::CCharString Path(const Containers::IConstNamedAttributes& attributes, const char* name);
    // A flag that is on unless it reads "false" or "0".
    bool FlagOnUnlessOff(const Containers::IConstNamedAttributes& attributes, const char* name);
    // The ";"-separated root folders of the attribute: the whole text normalised, then each piece normalised,
    // empty pieces dropped. Appended to roots.
    void ReadRoots(const Containers::IConstNamedAttributes& attributes, const char* name, System::PathList& roots);

    // The first ";"-separated entry of a file types text with every "*." removed, "" when that leaves "*" (any
    // type); false, with extension untouched, when the text has no entry.
    bool DefaultExtensionOf(const char* fileTypes, Core::CCharString& extension);

    bool IsEmpty(const Core::CCharString& text);
} // namespace Pellam::AppEngine::GUIActions::Attributes
