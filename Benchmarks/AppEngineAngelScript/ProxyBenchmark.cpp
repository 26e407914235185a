// A script command writing a published parameter through its proxy, beside the same write in C++ through the
// parameter's interface and beside a command doing the same arithmetic on a script double, so that the pairs read
// as the cost of the script call and the cost of the proxy.

#include "Pellam/AngelScriptEngine/CASEngine.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace ProxyBenchmark
{
    using Pellam::AppEngineAngelScript::CASAppScriptEngine;
    using Pellam::DataModel::Objects::CCaptureParam;

    // A parameter "gain" of range 0..1 published to an engine, with one command of the given code. Every write
    // of 1 - gain from 0.25 changes the value.
    class CGainScript
    {
    public:
        explicit CGainScript(const char* code)
        {
            m_Gain = new CCaptureParam();
            m_Gain->GetWritableInfo().SetMax(1.0);
            m_Gain->SetValue(0.25);
            const Pellam::DataModel::CExposureContext context;
            m_Objects.AddObject("gain", Pellam::DataModel::ExposeCaptureObject(context, m_Gain, true, 0), 1);
            m_Engine = std::make_unique<CASAppScriptEngine>();
            if (!m_Engine->Init())
                std::fprintf(stderr, "the script engine did not start\n");
            m_Engine->DeclareObjects(m_Objects, nullptr);
            m_Engine->AddScriptSection("benchmark", "double value = 0.25;", nullptr, 0);
            m_Command.reset(m_Engine->CreateScriptCommand(code, "", "benchmark", 0));
            m_Engine->SetObjectsDictionary(&m_Objects);
            if (!m_Engine->Build(nullptr))
                std::fprintf(stderr, "the benchmark's script did not compile\n");
        }

        ~CGainScript()
        {
            m_Command.reset();
            m_Engine.reset();
        }

        CGainScript(const CGainScript&) = delete;
        CGainScript& operator=(const CGainScript&) = delete;

        Pellam::Runtime::CDynamicObjectsDictionary m_Objects;
        CCaptureParam* m_Gain = nullptr;
        std::unique_ptr<CASAppScriptEngine> m_Engine;
        std::unique_ptr<Pellam::Core::ICommand> m_Command;
    };

    void BM_GainFlip_ScriptProxy(benchmark::State& state)
    {
        CGainScript script("gain = 1 - gain;");
        for (auto _ : state)
            script.m_Command->Execute();
        benchmark::DoNotOptimize(script.m_Gain->GetValue());
        if (script.m_Gain->GetValue() != 0.25 && script.m_Gain->GetValue() != 0.75)
            state.SkipWithError("the command did not write the parameter");
    }
    BENCHMARK(BM_GainFlip_ScriptProxy);

    void BM_GainFlip_Cpp(benchmark::State& state)
    {
        CGainScript script("");
        Pellam::DataModel::ICaptureParam* gain = script.m_Gain;
        for (auto _ : state)
        {
            gain->SetValue(1.0 - gain->GetValue());
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(gain->GetValue());
    }
    BENCHMARK(BM_GainFlip_Cpp);

    void BM_GainFlip_ScriptDouble(benchmark::State& state)
    {
        CGainScript script("value = 1 - value;");
        for (auto _ : state)
            script.m_Command->Execute();
    }
    BENCHMARK(BM_GainFlip_ScriptDouble);
} // namespace ProxyBenchmark

// Time per command run (RelWithDebInfo build, one pinned core of a shared machine, mean of 5 repetitions; runs
// moved by about 3 %):
//   script through the proxy   175 ns
//   C++ through ICaptureParam   10.8 ns   proxy / C++            16
//   script on a script double   42 ns    proxy / script double   4.1
// The script engine runs interpreted: the proxy's read and write are two calls into the application, each about
// as dear as the whole command on a script double.
