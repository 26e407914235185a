#pragma once

#include "Pellam/AppEngine/IAppScriptEngineFactory.h"

namespace Pellam::AppEngineAngelScript
{
    // Makes the script engines of skins: the model element factory hands this one instance to every skin model.
    class CASAppScriptEngineFactory : public virtual AppEngine::IAppScriptEngineFactory
    {
    public:
        static CASAppScriptEngineFactory& GetInstance();

        // A new engine without message log, initialised; null when it could not be initialised.
        AppEngine::IAppScriptEngine* Create() override;
    };
} // namespace Pellam::AppEngineAngelScript
