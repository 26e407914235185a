#pragma once

namespace Pellam::Core
{
    class ICommand;
    class IMessageLog;
} // namespace Pellam::Core

namespace Pellam::AppEngine
{
    // Where a skin's script code goes while the skin is parsed: sections and files of the skin's module, the
    // interfaces its scripts need, and the script attributes of model elements as commands. Nothing is compiled
    // before Build.
    class IScriptLoader
    {
    public:
        virtual bool AddScriptFile(const char* path, Core::IMessageLog* log) = 0;
        virtual bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log,
                                      int lineOffset) = 0;
        // "OpenGL" or "Pn::Graphics".
        virtual bool RequireInterface(const char* name) = 0;
        // A new command owned by the caller, empty until the next Build compiles its code. The word this in the
        // code stands for the object of the given identifier. The caller keeps the command alive until it was
        // compiled or the loader disconnected.
        virtual Core::ICommand* CreateScriptCommand(const char* code, const char* thisIdentifier,
                                                    const char* sectionName, int line) = 0;
        // Compiler messages go to log; false when anything failed to compile.
        virtual bool Build(Core::IMessageLog* log) = 0;
        virtual ~IScriptLoader() = default;
    };
} // namespace Pellam::AppEngine
