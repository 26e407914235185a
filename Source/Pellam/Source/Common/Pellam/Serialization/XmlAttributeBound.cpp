#include "Pellam/Serialization/XmlAttributeBound.h"

#include <atomic>
#include <cstring>
#include <string_view>

namespace Pellam::Serialization
{
    namespace
    {
        std::atomic<int> s_MaxXmlAttributesPerElement{10000};

        // Where the construct opened at from ends (just past close), or the end of the text.
        std::size_t SkipXmlConstruct(std::string_view text, std::size_t from, std::string_view close)
        {
            const std::size_t end = text.find(close, from);
            return end == std::string_view::npos ? text.size() : end + close.size();
        }
    } // namespace

    void SetMaxXmlAttributesPerElement(int count)
    {
        s_MaxXmlAttributesPerElement.store(count, std::memory_order_relaxed);
    }

    int GetMaxXmlAttributesPerElement()
    {
        return s_MaxXmlAttributesPerElement.load(std::memory_order_relaxed);
    }

    bool AreXmlAttributesWithinBound(const char* text, std::size_t size)
    {
        const int bound = GetMaxXmlAttributesPerElement();
        if (bound <= 0 || text == nullptr)
            return true;
        const std::string_view xml(text, size);
        std::size_t at = 0;
        while ((at = xml.find('<', at)) != std::string_view::npos)
        {
            const std::string_view rest = xml.substr(at);
            if (rest.substr(0, 4) == "<!--")
                at = SkipXmlConstruct(xml, at + 4, "-->");
            else if (rest.substr(0, 9) == "<![CDATA[")
                at = SkipXmlConstruct(xml, at + 9, "]]>");
            else if (rest.substr(0, 2) == "<?")
                at = SkipXmlConstruct(xml, at + 2, "?>");
            else if (rest.substr(0, 2) == "<!" || rest.substr(0, 2) == "</")
                at = SkipXmlConstruct(xml, at + 2, ">");
            else
            {
                // A start tag: '=' outside quotes up to its '>'.
                int equals = 0;
                char quote = '\0';
                for (++at; at < xml.size(); ++at)
                {
                    const char c = xml[at];
                    if (quote != '\0')
                    {
                        if (c == quote)
                            quote = '\0';
                    }
                    else if (c == '"' || c == '\'')
                        quote = c;
                    else if (c == '=' && ++equals > bound)
                        return false;
                    else if (c == '>')
                        break;
                }
            }
        }
        return true;
    }
} // namespace Pellam::Serialization
