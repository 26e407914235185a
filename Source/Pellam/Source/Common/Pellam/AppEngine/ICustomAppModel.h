#pragma once

namespace Pellam::AppEngine
{
    class ICustomActionFactory;

    // Receives action types and skin variables before a skin is loaded.
    class ICustomAppModel
    {
    public:
        // False when the type is registered already: it keeps its first factory, and an owned factory handed
        // here is deleted.
        virtual bool RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned) = 0;
        virtual void SetVariable(const char* name, const char* value) = 0;
        virtual ~ICustomAppModel() = default;
    };
} // namespace Pellam::AppEngine
