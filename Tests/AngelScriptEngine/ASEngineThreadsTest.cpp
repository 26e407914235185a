// Engines are used from one thread each, and several may run at once in one process.

#include "AngelScriptEngine/ASEngineTestSupport.h"

#include <thread>

namespace ASEngineThreadsTest
{
    using namespace ASEngineTestSupport;

    struct CEngineRun
    {
        int m_Result = -1;
        int m_Failures = 0;
        int m_Errors = 0;
    };

    // One engine from creation to destruction on the calling thread: snippets that call module functions and
    // create collected objects.
    void RunOneEngine(int step, CEngineRun& run)
    {
        CMemMessageLog log;
        CASEngine engine;
        if (!engine.Init(&log))
        {
            run.m_Failures = -1;
            return;
        }
        engine.SetMessageLog(&log);
        engine.AddScriptSection("a", "int g = 0;\nint next(int x) { return x + g; }", nullptr, 0);
        engine.BuildModule(nullptr);
        const std::string code = "g = next(" + std::to_string(step) +
                                 "); dictionary d; d[formatInt(g)] = g;"
                                 "print(\"\");";
        for (int i = 0; i < 300; ++i)
        {
            if (!engine.ExecuteString(code.c_str(), nullptr))
                ++run.m_Failures;
            if (i % 50 == 0)
                engine.GarbageCollectStep();
        }
        engine.GarbageCollectFull();
        engine.EvaluateString("return g;", &run.m_Result, AngelScript::asTYPEID_INT32, nullptr);
        run.m_Errors = log.GetMessageCountOfType(0);
    }

    TEST(ASEngineThreads, TwoEnginesOnTwoThreadsRunTheirOwnScripts)
    {
        CEngineRun first;
        CEngineRun second;
        std::thread a(RunOneEngine, 1, std::ref(first));
        std::thread b(RunOneEngine, 2, std::ref(second));
        a.join();
        b.join();
        EXPECT_EQ(first.m_Failures, 0);
        EXPECT_EQ(second.m_Failures, 0);
        EXPECT_EQ(first.m_Errors, 0);
        EXPECT_EQ(second.m_Errors, 0);
        EXPECT_EQ(first.m_Result, 300);
        EXPECT_EQ(second.m_Result, 600);
    }
} // namespace ASEngineThreadsTest
