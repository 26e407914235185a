#pragma once

namespace Pellam::AppEngine
{
    class IAppScriptEngine;

    class IAppScriptEngineFactory
    {
    public:
        // A new initialised engine owned by the caller, or null when none could be started.
        virtual IAppScriptEngine* Create() = 0;
        virtual ~IAppScriptEngineFactory() = default;
    };
} // namespace Pellam::AppEngine
