/*
 * Decides which object ids of a skin are exposed, from rules that are either plain ids or wildcard
 * patterns. Expose turns one id into several rules, so that its parents are exposed along with it.
 * IsExposed tries an indexed id first without its index and then as given, looking it up among the
 * plain ids before trying each pattern. ExposeTo passes the rules on to another filter, changing
 * their prefix if asked.
 */
#include "Pellam/AppEngine/CSkinModelExposure.h"

#include "Pellam/Core/StringUtils.h"

#include <cstring>
#include <string>
#include <vector>

namespace Pellam::AppEngine
{
    namespace
    {
        bool IsSkinExposurePattern(const char* rule)
        {
            return std::strpbrk(rule, "*?") != nullptr;
        }

        // bands[3].gain -> bands[].gain; a '[' without its ']' keeps the rest as it is.
        std::string SkinExposureIndexFreeForm(const char* id)
        {
            std::string result;
            const char* walk = id;
            while (*walk != '\0')
            {
                const char* open = std::strchr(walk, '[');
                if (open == nullptr)
                    break;
                const char* close = std::strchr(open + 1, ']');
                if (close == nullptr)
                    break;
                // Copies up to and including the '['. Since walk then stands on the ']', only the
                // index between them is dropped: "bands[" is followed by "].gain".
                result.append(walk, static_cast<std::size_t>(open - walk) + 1);
                walk = close;
            }
            result.append(walk);
            return result;
        }
    } // namespace

    void CSkinModelExposure::AddRule(const Core::CCharString& rule)
    {
        if (rule.GetLength() == 0)
            return;
        // Patterns are kept apart because each has to be matched in turn, while a plain id is
        // found by a single lookup.
        if (IsSkinExposurePattern(rule.GetCString()))
            m_patterns.insert(rule);
        else
            m_plainIds.insert(rule);
    }

    void CSkinModelExposure::Expose(const char* id)
    {
        if (id == nullptr || *id == '\0')
            return;
        std::string text(id);
        // Left in place, the star would make the rule a pattern. As "[]" it equals the form
        // IsExposed makes from a numbered id, so "bands[*].gain" admits "bands[3].gain" by plain
        // lookup.
        for (std::size_t at = text.find("[*]"); at != std::string::npos; at = text.find("[*]", at + 2))
            text.replace(at, 3, "[]");

        // "eq.band.gain" adds "eq" and "eq.band" here, and the full id after the loop.
        for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1))
            AddRule(Core::CCharString(text.substr(0, dot).c_str()));
        AddRule(Core::CCharString(text.c_str()));

        // Adds the array itself: "bands[].gain" yields "bands" here, after "bands[]" came from the
        // loop over the dots.
        for (std::size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1))
            AddRule(Core::CCharString(text.substr(0, open).c_str()));
    }

    bool CSkinModelExposure::IsExposedAsIs(const char* id) const
    {
        if (m_plainIds.find(Core::CCharString(id)) != m_plainIds.end())
            return true;
        for (const Core::CCharString& pattern : m_patterns)
        {
            if (Core::StringUtils::MatchWildcard(id, pattern.GetCString(), true, '\0'))
                return true;
        }
        return false;
    }

    bool CSkinModelExposure::IsExposed(const char* id) const
    {
        if (id == nullptr)
            id = "";
        if (std::strchr(id, '[') != nullptr)
        {
            const std::string normal = SkinExposureIndexFreeForm(id);
            // The comparison avoids testing the same text twice when the id had no index to drop.
            if (normal != id && IsExposedAsIs(normal.c_str()))
                return true;
        }
        // Lets a rule for a single index work: "bands[3]" admits that element but not "bands[4]".
        return IsExposedAsIs(id);
    }

    void CSkinModelExposure::ExposeTo(ISkinModelExposure& target, const char* prefix, const char* replacement) const
    {
        std::string start(prefix != nullptr ? prefix : "");
        if (!start.empty())
            start += '.';
        const bool hasReplacement = replacement != nullptr && *replacement != '\0';
        auto exposeOne = [&](const Core::CCharString& rule) {
            const char* text = rule.GetCString();
            // With the prefix "eq" and the replacement "left", "eq.gain" becomes "left.gain", or
            // just "gain" without a replacement. The rule "eq" lacks the dot and passes unchanged.
            if (start.empty() || std::strncmp(text, start.c_str(), start.size()) != 0)
            {
                target.Expose(text);
                return;
            }
            std::string renamed;
            if (hasReplacement)
                renamed.append(replacement).append(1, '.');
            renamed.append(text + start.size());
            target.Expose(renamed.c_str());
        };
        // Copied first: the target may be this filter.
        std::vector<Core::CCharString> rules(m_plainIds.begin(), m_plainIds.end());
        rules.insert(rules.end(), m_patterns.begin(), m_patterns.end());
        for (const Core::CCharString& rule : rules)
            exposeOne(rule);
    }

    void CSkinModelExposure::Clear()
    {
        // One call of Expose can fill both sets: "eq.*" stores "eq" as a plain id and itself as a
        // pattern.
        m_plainIds.clear();
        m_patterns.clear();
    }
} // namespace Pellam::AppEngine
