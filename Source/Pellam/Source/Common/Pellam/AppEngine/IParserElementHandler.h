#pragma once

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::AppEngine
{
    // Receives the element events of a skin: the skin parser itself, and whatever replays recorded markup.
    class IParserElementHandler
    {
    public:
        virtual bool StartElement(const char* name, const Containers::IConstNamedAttributes& attributes) = 0;
        virtual bool EndElement(const char* name) = 0;
        virtual ~IParserElementHandler() = default;
    };
} // namespace Pellam::AppEngine
