/*
 * Runs the script engine as a skin model uses it, through the factory that the model or its loader
 * is given. The first test takes a model through its life by hand: objects are declared, a script
 * section is added, the dictionary is set, the engine is built, and then the model is disconnected
 * and cleared while a script still keeps a handle. The second loads a model from text with short
 * time limits and reads the message log to see where the endless scripts were stopped. The factory
 * is one shared instance, so limits set on it must be put back.
 */
#include "Pellam/AngelScriptEngine/CASEngine.h"
#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngineFactory.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ASSkinModelTest
{
    // A skin model's own engine publishes its objects; unloading the model leaves a handle a script kept dead.
    TEST(ASSkinModel, AKeptHandleOfAnUnloadedModelRaisesDeadObjectAccess)
    {
        // Declared before the model, which is given its address, so that it is destroyed after the
        // model. It also lets the test read the value once the model is disconnected.
        Pellam::DataModel::Objects::CCaptureParam gain;
        gain.GetWritableInfo().SetName("Gain");
        gain.GetWritableInfo().SetMax(10.0);
        Pellam::CoreUtilities::CMemMessageLog log;
        Pellam::AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
        model.SetScriptEngineFactory(&Pellam::AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());
        ASSERT_TRUE(model.AddParam("gain", &gain, nullptr, 0));

        auto* engine = dynamic_cast<Pellam::AppEngineAngelScript::CASAppScriptEngine*>(model.GetScriptEngine());
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->DeclareObjects(model.GetObjects(), &log));
        ASSERT_TRUE(engine->AddScriptSection("skin", "Pn::Param@ kept;", &log, 0));
        ASSERT_TRUE(engine->SetObjectsDictionary(&model.GetObjects()));
        ASSERT_TRUE(engine->Build(&log)) << log.GetMessageCount();
        // "@kept = gain" makes the handle refer to the parameter, while "kept = 4" without the @
        // stores through it into the model.
        ASSERT_TRUE(engine->GetEngine().ExecuteString("@kept = gain; kept = 4;", &log));
        EXPECT_EQ(gain.GetValue(), 4.0);

        model.DisconnectAll();
        // Emptied so that the first message read below is the one raised by the dead handle.
        log.Clear();
        EXPECT_FALSE(engine->GetEngine().ExecuteString("double x = kept + 1;", &log));
        ASSERT_GE(log.GetMessageCount(), 1);
        const std::string text = log.GetMessages().front().m_Text.GetCString();
        EXPECT_EQ(text.rfind("Exception: Dead object access", 0), 0u) << text;
        EXPECT_EQ(gain.GetValue(), 4.0);
        model.Clear();
        EXPECT_EQ(model.PeekScriptEngine(), nullptr);
    }

    // Scripts that never end, at build time and in a model's global initialisers, stop the load with an error
    // naming where they ran, and the load goes on.
    TEST(ASSkinModel, EndlessScriptsOfALoadStopWithAnError)
    {
        using Pellam::AngelScriptEngine::CASEngine;
        auto& engines = Pellam::AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance();
        // Kept because the factory is shared by the whole process; the short limit would otherwise
        // apply to engines made by later tests.
        const CASEngine::CLimits defaults = engines.GetLimits();
        CASEngine::CLimits quick;
        // 0.05 seconds is the "50 ms" looked for in the messages below.
        quick.m_BuildSeconds = 0.05;
        engines.SetLimits(quick);

        Pellam::CoreUtilities::CMemMessageLog log;
        Pellam::AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
        Pellam::AppEngine::CSkinParser parser(&log);
        Pellam::AppEngine::CSkinParser::CLimits limits;
        // The parser has script limits of its own, apart from those of the factory, so the short
        // limit is set in both places.
        limits.m_Scripts = quick;
        parser.SetLimits(limits);
        // Starts as true, so that the false expected later must come from the load itself.
        bool loaded = true;
        {
            Pellam::AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
            factory.SetScriptEngineFactory(&engines);
            loaded = factory.ParseModelString(
                "<MODEL>\n<VARIABLE id=\"v\" script=\"while (true) {} return &quot;&quot;;\"/>\n"
                "<SCRIPT script=\"int f() { while (true) {} return 1; } int g = f();\"/>\n"
                "<PARAM id=\"after\"/></MODEL>",
                false);
        }
        // Put back before the checks, as a failing ASSERT leaves the test at once and would skip
        // it.
        engines.SetLimits(defaults);
        EXPECT_FALSE(loaded);
        std::vector<std::string> stops;
        for (const auto& message : log.GetMessages())
        {
            const std::string text = message.m_Text.GetCString();
            // Keeps the part from the last " in " onwards, the section name and position, for
            // messages that begin with the stop text.
            if (text.rfind("Error: Script stopped: it ran for more than 50 ms in ", 0) == 0)
                stops.push_back(text.substr(text.rfind(" in ")));
        }
        // The variable's snippet, and the section of the model's third line.
        ASSERT_EQ(stops.size(), 2u);
        EXPECT_EQ(stops[0].rfind(" in _LocalScript_(1:", 0), 0u) << stops[0];
        EXPECT_EQ(stops[1].rfind(" in #1(3:", 0), 0u) << stops[1];
        // The parameter stands after both endless scripts in the text, so its presence shows that
        // loading went on, even though the result is false.
        EXPECT_NE(model.GetObjects().GetObject("after"), nullptr);
        model.DisconnectAll();
        model.Clear();
    }
} // namespace ASSkinModelTest
