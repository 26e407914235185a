#pragma once

#include "Pellam/AngelScriptEngine/IASScript.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CRandomGenerator.h"
#include "Pellam/Core/OwnedPtr.h"
#include "Pellam/Core/RefCountItem.h"

#include <angelscript.h>

#include <memory>
#include <string>
#include <vector>

BEGIN_AS_NAMESPACE
class CScriptAny;
class CScriptBuilder;
END_AS_NAMESPACE

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AngelScriptEngine
{
    class CASFileRoots;

    // What a script "bytecode" handle refers to: a compiled snippet with a single-threaded reference count that
    // starts at 1.
    using CASBytecode = Pellam::Core::RefCountItem<IASScript&, Pellam::Core::OwnedPtr<IASScript>>;

    // One script engine with everything needed to compile and run script text: one execution context, the current
    // module, a script builder for files and sections, the message log that receives compiler and run-time
    // messages, and the generator behind the script function rand. Used from one thread at a time; scripts that
    // call back into it (exec, eval, script commands) run nested on the same context.
    //
    // Operations that take a message log use it, when not null, for their own duration only. Before Init, or after
    // a failed one, they fail.
    class CASEngine
    {
    public:
        class CASScript;

        CASEngine();
        CASEngine(const CASEngine&) = delete;
        CASEngine& operator=(const CASEngine&) = delete;
        virtual ~CASEngine();
        virtual void GarbageCollectStep();
        virtual void GarbageCollectFull();

        // Starts over from nothing: a new engine, context and builder, the add-ons and the engine's own script
        // functions registered.
        bool Init(Pellam::Core::IMessageLog* log);
        void Uninit();

        void SetMessageLog(Pellam::Core::IMessageLog* log);
        AngelScript::asIScriptEngine* GetEngine() const { return m_pEngine; }
        AngelScript::asIScriptContext* GetContext() const { return m_pContext; }
        AngelScript::asIScriptModule* GetModule() const { return m_pModule; }

        // A module of that name made anew (an earlier one of that name is discarded) becomes the current one.
        bool StartNewModule(const char* name, Pellam::Core::IMessageLog* log);
        // Starts the unnamed module when none is current.
        bool EnsureModule();
        bool AddScriptFile(const char* path, Pellam::Core::IMessageLog* log);
        // True also when the builder skipped a section name it had seen before.
        bool AddScriptSection(const char* sectionName, const char* code, Pellam::Core::IMessageLog* log,
                              int lineOffset);
        bool BuildModule(Pellam::Core::IMessageLog* log);
        bool RegisterGlobalProperty(const char* declaration, void* address, Pellam::Core::IMessageLog* log);

        // A snippet compiled against the current module as a function returning void; the code's first line is
        // reported as line + 1 of the section (section "_LocalScript_" when null or empty). Owned by the caller,
        // who deletes it before this engine; null when compiling fails.
        IASScript* CreateScript(const char* code, Pellam::Core::IMessageLog* log, const char* sectionName, int line);
        IASScript* CreateScriptWithResult(const char* code, int returnTypeId, Pellam::Core::IMessageLog* log);

        // Compile and run once; true when the snippet ran to completion.
        bool ExecuteString(const char* code, Pellam::Core::IMessageLog* log);
        // On completion the return value, of type typeId, is copied to result (a handle gains a reference).
        bool EvaluateString(const char* code, void* result, int typeId, Pellam::Core::IMessageLog* log);
        // *text is set to null, then on success to a new[] copy of the snippet's string result.
        bool EvaluateToString(const char* code, char** text, Pellam::Core::IMessageLog* log);

        // "OpenGL" or "Pn::Graphics": registered once per engine; true. Any other name: false.
        bool RequireInterface(const char* name);
        bool IsOpenGLRegistered() const { return m_bOpenGLRegistered; }
        bool IsGraphicsRegistered() const { return m_bGraphicsRegistered; }

        // The folders that scripts' file and file system objects, and the builder's #include, may reach; each path
        // must be absolute. Without roots scripts reach no file at all.
        void SetFileRoots(const std::vector<Pellam::Core::CCharString>& roots);

        // Compiler messages and script exceptions, as the engine and the context report them.
        void MessageCallback(const AngelScript::asSMessageInfo* message);
        void ExceptionCallback(AngelScript::asIScriptContext* context);

        // Rewrites the text of eval and compileEval into a return statement, unless it holds "return".
        static Pellam::Core::CCharString MakeEvalCode(const char* text);

    private:
        // Installs a log for the duration of one operation.
        class CLogScope;

        void ReleaseAll();
        bool RegisterEngineFunctions();
        int RunSnippet(const char* code, void* result, int typeId);

        // The engine's own script functions.
        void Print(const std::string& text);
        double Rand(double min, double max);
        bool Exec(const std::string& code);
        bool ExecBytecode(const CASBytecode& bytecode);
        CASBytecode* Compile(const std::string& code);
        AngelScript::CScriptAny* Eval(const std::string& code);
        AngelScript::CScriptAny* EvalBytecode(const CASBytecode& bytecode);
        CASBytecode* CompileEval(const std::string& code);

        AngelScript::asIScriptEngine* m_pEngine;
        AngelScript::asIScriptContext* m_pContext;
        AngelScript::asIScriptModule* m_pModule;
        std::unique_ptr<AngelScript::CScriptBuilder> m_pBuilder;
        Pellam::Core::IMessageLog* m_pMessageLog;
        bool m_bOpenGLRegistered;
        bool m_bGraphicsRegistered;
        int m_AnyTypeId;
        int m_StringTypeId;
        Pellam::Core::CRandomGenerator m_RandomGenerator;
        // Shared with the file system objects that scripts create, which may outlive an engine.
        std::shared_ptr<CASFileRoots> m_pFileRoots;
    };

    class CASEngine::CASScript : public IASScript
    {
    public:
        // Takes over the reference to function.
        CASScript(CASEngine& engine, AngelScript::asIScriptFunction* function);
        CASScript(const CASScript&) = delete;
        CASScript& operator=(const CASScript&) = delete;
        ~CASScript() override;

        bool Execute(Pellam::Core::IMessageLog* log) override;
        bool Evaluate(void* result, int typeId, Pellam::Core::IMessageLog* log) override;

    private:
        int Run(void* result, int typeId, Pellam::Core::IMessageLog* log);

        AngelScript::asIScriptFunction* m_pFunction;
        CASEngine& m_Engine;
        // The script engine the function belongs to, kept alive until the function is released: a script that
        // outlives an Init or Uninit of its engine then fails instead of running on an engine that is gone.
        AngelScript::asIScriptEngine* m_pScriptEngine;
    };
} // namespace Pellam::AngelScriptEngine
