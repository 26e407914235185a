#pragma once

#include "Pellam/AppEngine/IScriptLoader.h"
#include "Pellam/DataModel/IDisconnect.h"

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
}

namespace Pellam::AppEngine
{
    // The script engine of one skin: publishes the skin model's objects to scripts under their identifiers and
    // compiles the skin's scripts. Driven in this order: AddObjectClass, DeclareObjects, the loader operations,
    // SetObjectsDictionary, Build. Disconnect before the model's objects go: scripts that kept a handle to one
    // then get an exception instead of reaching it.
    class IAppScriptEngine : public virtual Core::IDisconnect, public virtual IScriptLoader
    {
    public:
        ~IAppScriptEngine() override = default;
        // Scripts see the objects under pathPattern (an identifier with "[]" for every index) as objects of the
        // script class className. False when the pattern already has a class; the first one stays.
        virtual bool AddObjectClass(const char* pathPattern, const char* className) = 0;
        // Declares to the compiler the script types and globals that the objects will be published as.
        virtual bool DeclareObjects(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log) = 0;
        // Publishes the objects of the dictionary, which must outlive the publication (until Disconnect).
        virtual bool SetObjectsDictionary(Runtime::IConstDynamicObjectsDictionary* objects) = 0;
    };
} // namespace Pellam::AppEngine
