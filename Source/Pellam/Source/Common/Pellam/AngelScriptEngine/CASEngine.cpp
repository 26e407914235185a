#include "Pellam/AngelScriptEngine/CASEngine.h"

#include "Pellam/AngelScriptEngine/ASGraphicsScriptAPI.h"
#include "Pellam/AngelScriptEngine/CASFileRoots.h"
#include "Pellam/Core/RunAtExit.h"
#include "Pellam/System/IMessageLog.h"

#include <AngelScriptAddOns.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Pellam::AngelScriptEngine
{
    namespace
    {
        constexpr const char* ASEngineLocalScriptName = "_LocalScript_";

        // Script recursion ends in a "Stack overflow" exception after this many nested script calls instead of
        // growing the call stack for as long as it runs. Calls between the application and scripts keep the
        // library's own limit.
        constexpr AngelScript::asPWORD ASEngineMaxCallStackSize = 1000;

        void ForwardASEngineMessage(const AngelScript::asSMessageInfo* message, void* engine)
        {
            static_cast<CASEngine*>(engine)->MessageCallback(message);
        }

        void ForwardASEngineException(AngelScript::asIScriptContext* context, void* engine)
        {
            static_cast<CASEngine*>(engine)->ExceptionCallback(context);
        }

        void UnprepareASEngineThreads()
        {
            AngelScript::asUnprepareMultithread();
        }

        void AddRefASEngineBytecode(CASBytecode* bytecode)
        {
            bytecode->AddRef();
        }

        void ReleaseASEngineBytecode(CASBytecode* bytecode)
        {
            bytecode->Release();
        }

        // A snippet as a stand-alone function of module (of a fresh "_LocalScript_" module when null), not added
        // to the module; the code's first line is reported as line + 1 of the section. Null when it does not
        // compile; the messages went to the engine's message callback.
        AngelScript::asIScriptFunction* CompileASEngineSnippet(AngelScript::asIScriptEngine* engine, const char* code,
                                                               int returnTypeId, AngelScript::asIScriptModule* module,
                                                               const char* sectionName, int line)
        {
            const char* returnType = returnTypeId == 0 ? "void" : engine->GetTypeDeclaration(returnTypeId, true);
            if (returnType == nullptr)
                return nullptr;
            std::string text = returnType;
            text += " ";
            text += ASEngineLocalScriptName;
            text += "() {\n";
            text += code != nullptr ? code : "";
            text += "\n;}";

            AngelScript::asITypeInfo* heldType = nullptr;
            if ((returnTypeId & AngelScript::asTYPEID_MASK_OBJECT) != 0)
            {
                heldType = engine->GetTypeInfoById(returnTypeId);
                if (heldType != nullptr)
                    heldType->AddRef();
            }
            if (module == nullptr)
                module = engine->GetModule(ASEngineLocalScriptName, AngelScript::asGM_ALWAYS_CREATE);
            if (heldType != nullptr)
                heldType->Release();
            if (module == nullptr)
                return nullptr;

            const char* section =
                sectionName != nullptr && sectionName[0] != '\0' ? sectionName : ASEngineLocalScriptName;
            AngelScript::asIScriptFunction* function = nullptr;
            if (module->CompileFunction(section, text.c_str(), line - 1, 0, &function) < 0)
            {
                if (function != nullptr)
                    function->Release();
                return nullptr;
            }
            return function;
        }

        // Runs function on context: pushed over the running script when the context is already busy on this
        // thread (a script calling exec or eval), popped again whatever happens. Once the run has finished, and
        // only then, the return value of type typeId is copied to result, before the outer state comes back.
        // 0 when the run finished.
        int RunASEngineFunction(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context,
                                AngelScript::asIScriptFunction* function, void* result, int typeId)
        {
            bool ownContext = false;
            if (context == nullptr)
            {
                context = engine->CreateContext();
                if (context == nullptr)
                    return -1;
                ownContext = true;
            }
            bool pushed = false;
            if (AngelScript::asGetActiveContext() == context)
            {
                if (context->PushState() < 0)
                    return -1;
                pushed = true;
            }

            int status = context->Prepare(function);
            if (status >= 0)
            {
                status = context->Execute();
                if (status == AngelScript::asEXECUTION_FINISHED && result != nullptr && typeId != 0)
                {
                    if ((typeId & AngelScript::asTYPEID_OBJHANDLE) != 0)
                    {
                        void* object = context->GetReturnObject();
                        *static_cast<void**>(result) = object;
                        if (object != nullptr)
                            engine->AddRefScriptObject(object, engine->GetTypeInfoById(typeId));
                    }
                    else if ((typeId & AngelScript::asTYPEID_MASK_OBJECT) != 0)
                    {
                        void* object = context->GetReturnObject();
                        if (object == nullptr ||
                            engine->AssignScriptObject(result, object, engine->GetTypeInfoById(typeId)) < 0)
                            status = -1;
                    }
                    else
                    {
                        const void* address = context->GetAddressOfReturnValue();
                        const int size = engine->GetSizeOfPrimitiveType(typeId);
                        if (address == nullptr || size <= 0)
                            status = -1;
                        else
                            std::memcpy(result, address, static_cast<std::size_t>(size));
                    }
                }
            }

            if (pushed)
                context->PopState();
            if (ownContext)
                context->Release();
            return status;
        }
    } // namespace

    class CASEngine::CLogScope
    {
    public:
        CLogScope(CASEngine& engine, Pellam::Core::IMessageLog* log)
            : m_Engine(engine), m_pPrevious(engine.m_pMessageLog), m_bInstalled(log != nullptr)
        {
            if (m_bInstalled)
                m_Engine.m_pMessageLog = log;
        }

        CLogScope(const CLogScope&) = delete;
        CLogScope& operator=(const CLogScope&) = delete;

        ~CLogScope()
        {
            if (m_bInstalled)
                m_Engine.m_pMessageLog = m_pPrevious;
        }

    private:
        CASEngine& m_Engine;
        Pellam::Core::IMessageLog* m_pPrevious;
        bool m_bInstalled;
    };

    CASEngine::CASEngine()
        : m_pEngine(nullptr), m_pContext(nullptr), m_pModule(nullptr), m_pMessageLog(nullptr),
          m_bOpenGLRegistered(false), m_bGraphicsRegistered(false), m_AnyTypeId(0), m_StringTypeId(0),
          m_pFileRoots(std::make_shared<CASFileRoots>())
    {}

    CASEngine::~CASEngine()
    {
        Uninit();
    }

    void CASEngine::GarbageCollectStep()
    {
        if (m_pEngine != nullptr)
            m_pEngine->GarbageCollect(AngelScript::asGC_ONE_STEP, 1);
    }

    void CASEngine::GarbageCollectFull()
    {
        if (m_pEngine != nullptr)
            m_pEngine->GarbageCollect(AngelScript::asGC_FULL_CYCLE, 1);
    }

    void CASEngine::ReleaseAll()
    {
        if (m_pContext != nullptr)
        {
            m_pContext->Release();
            m_pContext = nullptr;
        }
        if (m_pEngine != nullptr)
        {
            // Shut down even while compiled scripts still hold the engine: they then fail instead of running.
            m_pEngine->ShutDownAndRelease();
            m_pEngine = nullptr;
        }
        m_pBuilder.reset();
        m_pModule = nullptr;
        m_bOpenGLRegistered = false;
        m_bGraphicsRegistered = false;
        AngelScript::asThreadCleanup();
    }

    bool CASEngine::Init(Pellam::Core::IMessageLog* log)
    {
        // The library's registration macros name its helpers unqualified.
        using AngelScript::asFunctionPtr;

        CLogScope scope(*this, log);
        ReleaseAll();

        static const bool threadsPrepared = [] {
            AngelScript::asPrepareMultithread(nullptr);
            Pellam::Core::RunAtExit(UnprepareASEngineThreads);
            return true;
        }();
        (void)threadsPrepared;

        m_pEngine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
        if (m_pEngine == nullptr)
            return false;
        if (m_pEngine->SetMessageCallback(asFUNCTION(ForwardASEngineMessage), this, AngelScript::asCALL_CDECL) < 0)
            return false;

        m_pEngine->SetEngineProperty(AngelScript::asEP_AUTO_GARBAGE_COLLECT, 0);
        m_pEngine->SetEngineProperty(AngelScript::asEP_ALLOW_UNSAFE_REFERENCES, 1);
        m_pEngine->SetEngineProperty(AngelScript::asEP_BUILD_WITHOUT_LINE_CUES, 1);
        m_pEngine->SetEngineProperty(AngelScript::asEP_OPTIMIZE_BYTECODE, 1);
        const int characterLiterals = m_pEngine->SetEngineProperty(AngelScript::asEP_USE_CHARACTER_LITERALS, 1);
        // No JIT compiler is attached: scripts run interpreted and the VM steps over these entries.
        m_pEngine->SetEngineProperty(AngelScript::asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
        m_pEngine->SetEngineProperty(AngelScript::asEP_MAX_CALL_STACK_SIZE, ASEngineMaxCallStackSize);
        if (characterLiterals < 0)
            return false;

        // The file system type needs the array and date and time types registered before it.
        AngelScript::RegisterStdString(m_pEngine);
        AngelScript::RegisterScriptArray(m_pEngine, true);
        AngelScript::RegisterStdStringUtils(m_pEngine);
        AngelScript::RegisterScriptMath(m_pEngine);
        m_pFileRoots->RegisterFileType(m_pEngine);
        AngelScript::RegisterScriptDateTime(m_pEngine);
        m_pFileRoots->RegisterFileSystemType(m_pEngine);
        AngelScript::RegisterScriptHandle(m_pEngine);
        AngelScript::RegisterScriptAny(m_pEngine);
        AngelScript::RegisterScriptDictionary(m_pEngine);

        m_AnyTypeId = m_pEngine->GetTypeIdByDecl("any@");
        m_StringTypeId = m_pEngine->GetTypeIdByDecl("string");

        if (!RegisterEngineFunctions())
            return false;

        m_pContext = m_pEngine->CreateContext();
        if (m_pContext == nullptr)
            return false;
        m_pContext->SetExceptionCallback(asFUNCTION(ForwardASEngineException), this, AngelScript::asCALL_CDECL);

        m_pBuilder = std::make_unique<AngelScript::CScriptBuilder>();
        m_pBuilder->SetIncludeCallback(&CASFileRoots::IncludeCallback, m_pFileRoots.get());
        return true;
    }

    bool CASEngine::RegisterEngineFunctions()
    {
        using AngelScript::asCALL_CDECL_OBJLAST;
        using AngelScript::asCALL_THISCALL_ASGLOBAL;
        using AngelScript::asFunctionPtr;
        using AngelScript::asSMethodPtr;

        m_pEngine->RegisterGlobalFunction("void print(const string &in)", asMETHOD(CASEngine, Print),
                                          asCALL_THISCALL_ASGLOBAL, this);
        m_pEngine->RegisterGlobalFunction("double rand(double min=0,double max=1)", asMETHOD(CASEngine, Rand),
                                          asCALL_THISCALL_ASGLOBAL, this);
        m_pEngine->RegisterObjectType("bytecode", 0, AngelScript::asOBJ_REF);
        m_pEngine->RegisterObjectBehaviour("bytecode", AngelScript::asBEHAVE_ADDREF, "void f()",
                                           asFUNCTION(AddRefASEngineBytecode), asCALL_CDECL_OBJLAST);
        m_pEngine->RegisterObjectBehaviour("bytecode", AngelScript::asBEHAVE_RELEASE, "void f()",
                                           asFUNCTION(ReleaseASEngineBytecode), asCALL_CDECL_OBJLAST);
        m_pEngine->RegisterGlobalFunction("bool exec(const string &in)", asMETHOD(CASEngine, Exec),
                                          asCALL_THISCALL_ASGLOBAL, this);
        m_pEngine->RegisterGlobalFunction("bool exec(const bytecode &in)", asMETHOD(CASEngine, ExecBytecode),
                                          asCALL_THISCALL_ASGLOBAL, this);
        m_pEngine->RegisterGlobalFunction("bytecode@ compile(const string &in)", asMETHOD(CASEngine, Compile),
                                          asCALL_THISCALL_ASGLOBAL, this);
        m_pEngine->RegisterGlobalFunction("any@ eval(const string &in)", asMETHOD(CASEngine, Eval),
                                          asCALL_THISCALL_ASGLOBAL, this);
        m_pEngine->RegisterGlobalFunction("any@ eval(const bytecode &in)", asMETHOD(CASEngine, EvalBytecode),
                                          asCALL_THISCALL_ASGLOBAL, this);
        return m_pEngine->RegisterGlobalFunction("bytecode@ compileEval(const string &in)",
                                                 asMETHOD(CASEngine, CompileEval), asCALL_THISCALL_ASGLOBAL, this) >= 0;
    }

    void CASEngine::Uninit()
    {
        ReleaseAll();
    }

    void CASEngine::SetMessageLog(Pellam::Core::IMessageLog* log)
    {
        m_pMessageLog = log;
    }

    bool CASEngine::StartNewModule(const char* name, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        m_pModule = nullptr;
        if (m_pBuilder == nullptr || m_pEngine == nullptr)
            return false;
        if (m_pBuilder->StartNewModule(m_pEngine, name) < 0)
            return false;
        m_pModule = m_pBuilder->GetModule();
        return m_pModule != nullptr;
    }

    bool CASEngine::EnsureModule()
    {
        if (m_pModule != nullptr)
            return true;
        return StartNewModule(nullptr, nullptr);
    }

    bool CASEngine::AddScriptFile(const char* path, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        if (path == nullptr || !EnsureModule())
            return false;
        return m_pBuilder->AddSectionFromFile(path) >= 0;
    }

    bool CASEngine::AddScriptSection(const char* sectionName, const char* code, Pellam::Core::IMessageLog* log,
                                     int lineOffset)
    {
        CLogScope scope(*this, log);
        if (code == nullptr || !EnsureModule())
            return false;
        return m_pBuilder->AddSectionFromMemory(sectionName != nullptr ? sectionName : "", code, 0, lineOffset) >= 0;
    }

    bool CASEngine::BuildModule(Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        if (!EnsureModule())
            return false;
        return m_pBuilder->BuildModule() >= 0;
    }

    bool CASEngine::RegisterGlobalProperty(const char* declaration, void* address, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        if (m_pEngine == nullptr || declaration == nullptr)
            return false;
        return m_pEngine->RegisterGlobalProperty(declaration, address) >= 0;
    }

    IASScript* CASEngine::CreateScript(const char* code, Pellam::Core::IMessageLog* log, const char* sectionName,
                                       int line)
    {
        CLogScope scope(*this, log);
        if (!EnsureModule() || m_pContext == nullptr)
            return nullptr;
        AngelScript::asIScriptFunction* function =
            CompileASEngineSnippet(m_pEngine, code, 0, m_pModule, sectionName, line);
        return function != nullptr ? new CASScript(*this, function) : nullptr;
    }

    IASScript* CASEngine::CreateScriptWithResult(const char* code, int returnTypeId, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        if (!EnsureModule() || m_pContext == nullptr)
            return nullptr;
        AngelScript::asIScriptFunction* function =
            CompileASEngineSnippet(m_pEngine, code, returnTypeId, m_pModule, nullptr, 0);
        return function != nullptr ? new CASScript(*this, function) : nullptr;
    }

    int CASEngine::RunSnippet(const char* code, void* result, int typeId)
    {
        if (!EnsureModule() || m_pContext == nullptr)
            return -1;
        AngelScript::asIScriptFunction* function =
            CompileASEngineSnippet(m_pEngine, code, typeId, m_pModule, nullptr, 0);
        if (function == nullptr)
            return -1;
        const int status = RunASEngineFunction(m_pEngine, m_pContext, function, result, typeId);
        function->Release();
        return status;
    }

    bool CASEngine::ExecuteString(const char* code, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        return RunSnippet(code, nullptr, 0) == 0;
    }

    bool CASEngine::EvaluateString(const char* code, void* result, int typeId, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(*this, log);
        return RunSnippet(code, result, typeId) == 0;
    }

    bool CASEngine::EvaluateToString(const char* code, char** text, Pellam::Core::IMessageLog* log)
    {
        if (text == nullptr)
            return false;
        *text = nullptr;
        if (m_pEngine == nullptr)
            return false;
        std::string value;
        if (!EvaluateString(code, &value, m_StringTypeId, log))
            return false;
        *text = new char[value.size() + 1];
        std::memcpy(*text, value.c_str(), value.size() + 1);
        return true;
    }

    bool CASEngine::RequireInterface(const char* name)
    {
        if (name == nullptr || m_pEngine == nullptr)
            return false;
        // Each interface is registered once per engine: a second registration of its declarations would fail.
        if (std::strcmp(name, "OpenGL") == 0)
        {
            m_bOpenGLRegistered = true;
            return true;
        }
        if (std::strcmp(name, "Pn::Graphics") == 0)
        {
            if (!m_bGraphicsRegistered)
                RegisterGraphicsScriptAPI(m_pEngine, *m_pFileRoots);
            m_bGraphicsRegistered = true;
            return true;
        }
        return false;
    }

    void CASEngine::SetFileRoots(const std::vector<Pellam::Core::CCharString>& roots)
    {
        m_pFileRoots->SetRoots(roots);
    }

    void CASEngine::MessageCallback(const AngelScript::asSMessageInfo* message)
    {
        if (m_pMessageLog == nullptr)
            return;
        if (message == nullptr)
        {
            m_pMessageLog->LogMessage(2, "Unknown Error", 0);
            return;
        }
        int type = 2;
        std::string text;
        if (message->type == AngelScript::asMSGTYPE_ERROR)
        {
            type = 0;
            text = "Error: ";
        }
        else if (message->type == AngelScript::asMSGTYPE_WARNING)
        {
            type = 1;
            text = "Warning: ";
        }
        text += message->message != nullptr ? message->message : "";
        if (message->section != nullptr && message->section[0] != '\0')
        {
            text += " in ";
            text += message->section;
            text += "(" + std::to_string(message->row) + ":" + std::to_string(message->col) + ")";
        }
        m_pMessageLog->LogMessage(type, text.c_str(), 0);
    }

    void CASEngine::ExceptionCallback(AngelScript::asIScriptContext* context)
    {
        if (context == nullptr || m_pMessageLog == nullptr)
            return;
        std::string text = "Exception: ";
        const char* exception = context->GetExceptionString();
        text += exception != nullptr ? exception : "";
        int column = 0;
        const char* section = nullptr;
        const int line = context->GetExceptionLineNumber(&column, &section);
        if (section != nullptr && section[0] != '\0')
        {
            text += " in ";
            text += section;
            text += "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
        }
        m_pMessageLog->LogMessage(0, text.c_str(), 0);
    }

    Pellam::Core::CCharString CASEngine::MakeEvalCode(const char* text)
    {
        Pellam::Core::CCharString code(text);
        if (std::strstr(code.GetCString(), "return") != nullptr)
            return code;
        const int length = code.GetLength();
        if (length > 0 && code[length - 1] == ';')
            code.Truncate(length - 1, false);
        Pellam::Core::CCharString rewritten("return any(");
        rewritten.Append(code, false);
        rewritten.Append(");", false);
        return rewritten;
    }

    void CASEngine::Print(const std::string& text)
    {
        if (m_pMessageLog != nullptr)
            m_pMessageLog->LogMessage(2, text.c_str(), 0);
        else if (!text.empty())
            std::printf("%s", text.c_str());
    }

    double CASEngine::Rand(double min, double max)
    {
        return m_RandomGenerator.NextDouble(min, max);
    }

    bool CASEngine::Exec(const std::string& code)
    {
        return ExecuteString(code.c_str(), nullptr);
    }

    bool CASEngine::ExecBytecode(const CASBytecode& bytecode)
    {
        return bytecode.GetValue().Execute(nullptr);
    }

    CASBytecode* CASEngine::Compile(const std::string& code)
    {
        IASScript* script = CreateScript(code.c_str(), nullptr, nullptr, 0);
        return script != nullptr ? new CASBytecode(script) : nullptr;
    }

    AngelScript::CScriptAny* CASEngine::Eval(const std::string& code)
    {
        AngelScript::CScriptAny* any = nullptr;
        if (RunSnippet(MakeEvalCode(code.c_str()).GetCString(), &any, m_AnyTypeId) != 0)
            return nullptr;
        return any;
    }

    AngelScript::CScriptAny* CASEngine::EvalBytecode(const CASBytecode& bytecode)
    {
        AngelScript::CScriptAny* any = nullptr;
        if (!bytecode.GetValue().Evaluate(&any, m_AnyTypeId, nullptr))
            return nullptr;
        return any;
    }

    CASBytecode* CASEngine::CompileEval(const std::string& code)
    {
        IASScript* script = CreateScriptWithResult(MakeEvalCode(code.c_str()).GetCString(), m_AnyTypeId, nullptr);
        return script != nullptr ? new CASBytecode(script) : nullptr;
    }

    CASEngine::CASScript::CASScript(CASEngine& engine, AngelScript::asIScriptFunction* function)
        : m_pFunction(function), m_Engine(engine), m_pScriptEngine(function->GetEngine())
    {
        m_pScriptEngine->AddRef();
    }

    CASEngine::CASScript::~CASScript()
    {
        m_pFunction->Release();
        m_pScriptEngine->Release();
    }

    int CASEngine::CASScript::Run(void* result, int typeId, Pellam::Core::IMessageLog* log)
    {
        CLogScope scope(m_Engine, log);
        if (m_Engine.m_pContext == nullptr || m_Engine.m_pEngine != m_pScriptEngine)
            return -1;
        return RunASEngineFunction(m_pScriptEngine, m_Engine.m_pContext, m_pFunction, result, typeId);
    }

    bool CASEngine::CASScript::Execute(Pellam::Core::IMessageLog* log)
    {
        return Run(nullptr, 0, log) == 0;
    }

    bool CASEngine::CASScript::Evaluate(void* result, int typeId, Pellam::Core::IMessageLog* log)
    {
        const bool sameType = m_pFunction->GetReturnTypeId() == typeId;
        return Run(sameType ? result : nullptr, typeId, log) == 0 && sameType;
    }
} // namespace Pellam::AngelScriptEngine
