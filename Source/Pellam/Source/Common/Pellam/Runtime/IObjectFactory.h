#pragma once

namespace Pellam::Runtime
{
    // Creates an object of a class seen as one of its interfaces, both named by their GUID texts. The result
    // points at the requested interface and belongs to the caller; null when the pair is not one this factory
    // makes.
    class IObjectFactory
    {
    public:
        virtual void* CreateObject(const char* classID, const char* interfaceID) = 0;
        virtual ~IObjectFactory() = default;
    };
} // namespace Pellam::Runtime
