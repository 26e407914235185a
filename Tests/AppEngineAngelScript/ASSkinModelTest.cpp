#include "Pellam/AngelScriptEngine/CASEngine.h"
#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngineFactory.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <string>

namespace ASSkinModelTest
{
    // A skin model's own engine publishes its objects; unloading the model leaves a handle a script kept dead.
    TEST(ASSkinModel, AKeptHandleOfAnUnloadedModelRaisesDeadObjectAccess)
    {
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
        ASSERT_TRUE(engine->GetEngine().ExecuteString("@kept = gain; kept = 4;", &log));
        EXPECT_EQ(gain.GetValue(), 4.0);

        model.DisconnectAll();
        log.Clear();
        EXPECT_FALSE(engine->GetEngine().ExecuteString("double x = kept + 1;", &log));
        ASSERT_GE(log.GetMessageCount(), 1);
        const std::string text = log.GetMessages().front().m_Text.GetCString();
        EXPECT_EQ(text.rfind("Exception: Dead object access", 0), 0u) << text;
        EXPECT_EQ(gain.GetValue(), 4.0);
        model.Clear();
        EXPECT_EQ(model.PeekScriptEngine(), nullptr);
    }
} // namespace ASSkinModelTest
