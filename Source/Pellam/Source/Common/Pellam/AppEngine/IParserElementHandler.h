#pragma once

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Core
{
    class CCharString;
}

namespace Pellam::AppEngine
{
    // Receives the element events of a skin: the skin parser itself, and whatever replays recorded markup.
    class IParserElementHandler
    {
    public:
        virtual bool StartElement(const char* name, const Containers::IConstNamedAttributes& attributes) = 0;
        virtual bool EndElement(const char* name) = 0;
        // Puts a replay's parameters into one of its texts ("$" references); false when the handler refuses the
        // text it would make, which is then not used.
        virtual bool SubstituteParameters(const Containers::IConstNamedAttributes& parameters,
                                          Core::CCharString& text) = 0;
        virtual ~IParserElementHandler() = default;
    };
} // namespace Pellam::AppEngine
