// The cursor attribute of every widget element and the blend-mode names of light widgets.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/CCursor.h"
#include "Pellam/GUI/IResourcesManager.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/SkinUIBlendModes.h"
#include "Pellam/System/IMessageLog.h"

#include <cstring>
#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        struct CStyleNameCode
        {
            const char* m_Name;
            int m_Value;
        };

        // In the order the names are compared.
        constexpr CStyleNameCode kSystemCursors[] = {
            {"normal", 0},        {"hand", 1},          {"cross", 2}, {"size", 5},    {"size_h", 6},
            {"size_v", 7},        {"size_up_left", 8},  {"size_up_right", 9},         {"wait", 3},
            {"no", 10},           {"Ibeam", 12},        {"working", 11},              {"up", 4},
            {"open_hand", 13},
        };

        // The numbers do not follow the row order ("dst" is the third row but stands for 6) and 13
        // has no name, so a row's position cannot replace its value.
        constexpr CStyleNameCode kBlendModes[] = {
            {"clear", 0},        {"src", 1},           {"dst", 6},          {"src_over", 2},
            {"dst_over", 7},     {"src_in", 3},        {"dst_in", 8},       {"src_out", 4},
            {"dst_out", 9},      {"src_atop", 5},      {"dst_atop", 10},    {"xor", 11},
            {"plus", 12},        {"multiply", 14},     {"screen", 15},      {"overlay", 16},
            {"darken", 17},      {"lighten", 18},      {"color_dodge", 19}, {"color_burn", 20},
            {"hard_light", 21},  {"soft_light", 22},   {"difference", 23},  {"exclusion", 24},
            {"hue", 25},         {"saturation", 26},   {"color", 27},       {"value", 28},
        };

        // An array rather than a pointer, so that sizeof gives the text's length plus its
        // terminating zero.
        constexpr const char kSystemMarker[] = "system::";
    } // namespace

    // The comparison is exact, including case. A null or unknown name gives 2, the same value as
    // "src_over".
    int BlendModeFromName(const char* name)
    {
        if (name != nullptr)
            for (const CStyleNameCode& entry : kBlendModes)
                if (std::strcmp(entry.m_Name, name) == 0)
                    return entry.m_Value;
        return 2;
    }

    // Null means that no cursor was set or found; apart from an absent attribute, each such case
    // is logged when there is a log.
    GUI::ICursor* CSkinUIElementsHandler::ReadCursorAttribute(const Attributes& attributes)
    {
        if (attributes.GetValue("cursor") == nullptr)
            return nullptr;
        std::unique_ptr<char[]> path(m_Parser != nullptr
                                         ? m_Parser->ResolvePathAttribute(attributes, "cursor", nullptr, nullptr)
                                         : nullptr);
        // Without a parser, or when the path cannot be resolved, the raw attribute text is used,
        // so a system cursor name still works then.
        const std::string resolved = path != nullptr ? path.get() : attributes.GetValue("cursor");
        // The marker is looked for anywhere in the resolved text, and whatever stands before it is
        // ignored: "skin/system::hand" gives "hand".
        const std::size_t marker = resolved.find(kSystemMarker);
        if (marker != std::string::npos)
        {
            // sizeof counts the terminating zero, so 9 - 1 skips the 8 characters of the marker.
            const std::string name = resolved.substr(marker + sizeof(kSystemMarker) - 1);
            for (const CStyleNameCode& entry : kSystemCursors)
                if (name == entry.m_Name)
                    return GUI::CreateSystemCursor(entry.m_Value);
            if (m_Log != nullptr)
                m_Log->LogMessage(1, ("'" + name + "': unknown system cursor. Using default cursor instead.").c_str(),
                                  0);
            // A marked name ends here and is not tried as a file.
            return nullptr;
        }
        // A cursor file outside the skin's allowed folders counts as missing.
        GUI::ICursor* cursor = nullptr;
        Core::CCharString allowed;
        // The file is loaded by the path that the check hands back in allowed, not by the resolved
        // text, so the check has to run first in this condition.
        if (m_Resources != nullptr && m_Parser != nullptr && m_Parser->IsPathAllowed(resolved.c_str(), allowed))
            cursor = m_Resources->GetCursor(allowed.GetCString());
        // A refused path and a failed load end in the same message.
        if (cursor == nullptr && m_Log != nullptr)
            m_Log->LogMessage(
                1, ("'" + resolved + "': could not load cursor. Using default cursor instead.").c_str(), 0);
        return cursor;
    }
} // namespace Pellam::AppEngine
