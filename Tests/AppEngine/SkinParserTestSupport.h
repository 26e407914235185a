#pragma once

// Helpers of the skin parser tests: a parser that records the elements reaching its handlers as lines
// ("start A x=1", "end A"), skin files in a fresh folder, and the messages of a memory log.

#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/SkinAttributesWalk.h"
#include "Pellam/System/CMemMessageLog.h"

#include <map>
#include <string>
#include <vector>

namespace SkinParserTestSupport
{
    inline bool IsSkinDirective(const std::string& name)
    {
        static const char* const s_Directives[] = {"INCLUDE",  "INCLUDE_ONCE",   "DEFINE", "UNDEFINE",
                                                   "TEMPLATE", "LOCAL_VARIABLE", "REPEAT", "VARIABLE"};
        for (const char* directive : s_Directives)
            if (name == directive)
                return true;
        return false;
    }

    // Every element but the directives that reaches the handler calls, registered handler or not, as a line;
    // attributes sorted.
    class CRecordingParser : public Pellam::AppEngine::CSkinParser
    {
    public:
        explicit CRecordingParser(Pellam::Core::IMessageLog* log) : CSkinParser(log) {}

        bool CallStartElementHandler(const char* name, const Pellam::Containers::IConstNamedAttributes& attributes,
                                     bool* handled) override
        {
            if (IsSkinDirective(name))
                return CSkinParser::CallStartElementHandler(name, attributes, handled);
            std::map<std::string, std::string> sorted;
            Pellam::AppEngine::ForEachSkinAttribute(attributes, [&](const char* n, const char* v) { sorted[n] = v; });
            std::string line = std::string("start ") + name;
            for (const auto& [n, v] : sorted)
                line += " " + n + "=" + v;
            m_Events.push_back(line);
            return CSkinParser::CallStartElementHandler(name, attributes, handled);
        }
        bool CallEndElementHandler(const char* name, bool* handled) override
        {
            if (!IsSkinDirective(name))
                m_Events.push_back(std::string("end ") + name);
            return CSkinParser::CallEndElementHandler(name, handled);
        }

        std::vector<std::string> m_Events;
    };

    inline std::vector<std::string> Messages(const Pellam::CoreUtilities::CMemMessageLog& log, int type)
    {
        std::vector<std::string> texts;
        for (const auto& message : log.GetMessages())
            if (message.m_Type == type)
                texts.emplace_back(message.m_Text.GetCString());
        return texts;
    }

    inline bool HasMessage(const Pellam::CoreUtilities::CMemMessageLog& log, int type, const std::string& text)
    {
        for (const auto& message : Messages(log, type))
            if (message == text)
                return true;
        return false;
    }

    // Only the start lines, names and attributes.
    inline std::vector<std::string> Starts(const std::vector<std::string>& events)
    {
        std::vector<std::string> starts;
        for (const auto& e : events)
            if (e.rfind("start ", 0) == 0)
                starts.push_back(e.substr(6));
        return starts;
    }

    inline std::string Wrap(const std::string& body)
    {
        return "<SKIN>" + body + "</SKIN>";
    }
} // namespace SkinParserTestSupport
