#pragma once

#include "Pellam/AngelScriptEngine/CASEngine.h"
#include "Pellam/AppEngine/IAppScriptEngineFactory.h"

namespace Pellam::AppEngineAngelScript
{
    // Makes the script engines of skins: the model element factory hands this one instance to every skin model.
    class CASAppScriptEngineFactory : public virtual AppEngine::IAppScriptEngineFactory
    {
    public:
        static CASAppScriptEngineFactory& GetInstance();

        // A new engine without message log, initialised, with the bounds below; null when it could not be
        // initialised.
        AppEngine::IAppScriptEngine* Create() override;

        // What each run of the engines made from now on may take: the engine's defaults unless set.
        void SetLimits(const AngelScriptEngine::CASEngine::CLimits& limits) { m_Limits = limits; }
        const AngelScriptEngine::CASEngine::CLimits& GetLimits() const { return m_Limits; }

    private:
        AngelScriptEngine::CASEngine::CLimits m_Limits;
    };
} // namespace Pellam::AppEngineAngelScript
