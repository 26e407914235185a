// Scripts run as commands with the engine's run budgets in force (time checked at the scripts' loops and calls,
// memory charged to the engine), each beside the same command on an engine without any budget, as scripts ran
// before budgets existed: the pairs read as what the budgets cost. Two scripts: an event handler as skins write them
// (reads and writes a published parameter, some arithmetic, a formatted text, a short loop), and a tight
// arithmetic loop of a thousand steps, the worst case for checks made at every loop step.

#include "Pellam/AngelScriptEngine/CASEngine.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace ScriptLimitsBenchmark
{
    using Pellam::AngelScriptEngine::CASEngine;
    using Pellam::AppEngineAngelScript::CASAppScriptEngine;
    using Pellam::DataModel::Objects::CCaptureParam;

    constexpr const char* kHandler = "double v = gain * 0.5 + 0.25;\n"
                                     "gain = v;\n"
                                     "string text = formatFloat(v * 100, \"\", 0, 1) + \" %\";\n"
                                     "for (int i = 0; i < 8; i++) total += sin(i * v);\n"
                                     "if (text.length() > 20) total = 0;";

    constexpr const char* kLoop = "double x = 0;\nfor (int i = 0; i < 1000; i++) x += i * 0.5;\ntotal = x;";

    // A parameter "gain" published to an engine, a global "total", and one command of the given code.
    class CScriptCommand
    {
    public:
        CScriptCommand(const char* code, bool bounded)
        {
            m_Gain = new CCaptureParam();
            m_Gain->GetWritableInfo().SetMax(1.0);
            m_Gain->SetValue(0.25);
            const Pellam::DataModel::CExposureContext context;
            m_Objects.AddObject("gain", Pellam::DataModel::ExposeCaptureObject(context, m_Gain, true, 0), 1);
            m_Engine = std::make_unique<CASAppScriptEngine>();
            if (!m_Engine->Init())
                std::fprintf(stderr, "the script engine did not start\n");
            if (!bounded)
            {
                CASEngine::CLimits none;
                none.m_BuildSeconds = -1;
                none.m_CallSeconds = -1;
                none.m_MaxMemory = -1;
                m_Engine->GetEngine().SetLimits(none);
            }
            m_Engine->DeclareObjects(m_Objects, nullptr);
            m_Engine->AddScriptSection("benchmark", "double total = 0;", nullptr, 0);
            m_Command.reset(m_Engine->CreateScriptCommand(code, "", "benchmark", 0));
            m_Engine->SetObjectsDictionary(&m_Objects);
            if (!m_Engine->Build(nullptr))
                std::fprintf(stderr, "the benchmark's script did not compile\n");
        }

        ~CScriptCommand()
        {
            m_Command.reset();
            m_Engine.reset();
        }

        CScriptCommand(const CScriptCommand&) = delete;
        CScriptCommand& operator=(const CScriptCommand&) = delete;

        Pellam::Runtime::CDynamicObjectsDictionary m_Objects;
        CCaptureParam* m_Gain = nullptr;
        std::unique_ptr<CASAppScriptEngine> m_Engine;
        std::unique_ptr<Pellam::Core::ICommand> m_Command;
    };

    void RunCommand(benchmark::State& state, const char* code, bool bounded)
    {
        CScriptCommand script(code, bounded);
        for (auto _ : state)
            script.m_Command->Execute();
        benchmark::DoNotOptimize(script.m_Gain->GetValue());
        if (script.m_Gain->GetValue() == 0.25 && code == kHandler)
            state.SkipWithError("the command did not run");
    }

    void BM_ScriptHandler_Budgeted(benchmark::State& state)
    {
        RunCommand(state, kHandler, true);
    }
    BENCHMARK(BM_ScriptHandler_Budgeted);

    void BM_ScriptHandler_Unbounded(benchmark::State& state)
    {
        RunCommand(state, kHandler, false);
    }
    BENCHMARK(BM_ScriptHandler_Unbounded);

    void BM_ScriptLoop_Budgeted(benchmark::State& state)
    {
        RunCommand(state, kLoop, true);
    }
    BENCHMARK(BM_ScriptLoop_Budgeted);

    void BM_ScriptLoop_Unbounded(benchmark::State& state)
    {
        RunCommand(state, kLoop, false);
    }
    BENCHMARK(BM_ScriptLoop_Unbounded);
} // namespace ScriptLimitsBenchmark
