// The eleven link elements: what each connects, and the settings their attributes choose.

#include "Pellam/DataModel/CCaptureParamLink.h"
#include "Pellam/DataModel/CCaptureParamTimeLink.h"
#include "Pellam/DataModel/CMultipleCaptureParamLink.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Math/IFunction.h"

#include "AppEngine/SkinModelFactoryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace SkinModelLinksTest
{
    using namespace SkinModelFactoryTestSupport;

    const char* const kObjects = R"(<PARAM id="p" max="1" default="0.25"/><PARAM id="q" max="1"/>)"
                                 R"(<PARAM id="r" max="1" default="0.75"/>)"
                                 R"(<STRING id="s"/><STRING id="t"/><STRING id="u"/>)"
                                 R"(<CURVE id="c" y_default="0.5"/><CURVE id="d"/><CURVE id="e"/>)"
                                 R"(<SURFACE id="f"/><SURFACE id="g"/><PROPERTY id="h"/><PROPERTY id="i"/>)";

    TEST(SkinModelLinkElements, EveryElementConnectsItsEndsAtTheLinkStep)
    {
        struct CCase
        {
            const char* m_Link;
            std::function<void(CModelBench&)> m_Check;
        };
        const auto string = [](CModelBench& bench, const char* id) {
            return std::string(bench.Get<DM::IConstCaptureString>(id)->GetValue());
        };
        const CCase cases[] = {
            {R"(<PARAM_LINK from="p" to="q"/>)", [](CModelBench& b) { EXPECT_EQ(b.Param("q")->GetValue(), 0.25); }},
            {R"(<PARAM_TO_STRING_LINK from="p" to="t" value_format=".3" content="{value}"/>)",
             [&](CModelBench& b) { EXPECT_EQ(string(b, "t"), "0.250"); }},
            {R"(<PARAM_MULTI_LINK from="p;r" to="q" mux_function="max"/>)",
             [](CModelBench& b) { EXPECT_EQ(b.Param("q")->GetValue(), 0.75); }},
            {R"(<PARAM_CONNECTION id1="p" id2="q"/>)",
             [](CModelBench& b) {
                 b.Param("p")->SetValue(0.5);
                 EXPECT_EQ(b.Param("q")->GetValue(), 0.5);
             }},
            {R"(<CURVE_LINK from="c" to="d"/>)",
             [](CModelBench& b) { EXPECT_EQ(b.Get<DM::IConstCaptureCurve>("d")->GetValue().Evaluate(0.3), 0.5); }},
            {R"(<SURFACE_LINK from="f" to="g"/>)", nullptr},
            {R"(<CURVE_MULTI_LINK from="c;d" to="e" mux_function="+"/>)", nullptr},
            {R"(<STRING_LINK from="s" to="t"/>)",
             [&](CModelBench& b) {
                 b.Get<DM::ICaptureString>("s")->SetValue("abc");
                 EXPECT_EQ(string(b, "t"), "abc");
             }},
            {R"(<STRING_MULTI_LINK from="s;t" to="u" separator="+"/>)",
             [&](CModelBench& b) {
                 b.Get<DM::ICaptureString>("s")->SetValue("a");
                 b.Get<DM::ICaptureString>("t")->SetValue("b");
                 EXPECT_EQ(string(b, "u"), "a+b");
             }},
            {R"(<PARAM_ANIMATED_LINK from="p" to="q" duration_ms="100"/>)", nullptr},
            {R"(<PROPERTY_LINK from="h" to="i"/>)", nullptr},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            SCOPED_TRACE(c.m_Link);
            bench.m_Log.Clear();
            ASSERT_TRUE(bench.Parse(Model(std::string(kObjects) + c.m_Link)));
            EXPECT_TRUE(bench.Texts(0).empty());
            if (c.m_Check)
                c.m_Check(bench);
        }
    }

    TEST(SkinModelLinkElements, MissingOrUnknownEnds)
    {
        struct CCase
        {
            const char* m_Link;
            const char* m_Message;
        };
        const CCase cases[] = {
            {R"(<PARAM_LINK to="q"/>)", nullptr},
            {R"(<PARAM_LINK from="nope" to="q"/>)", "nope: Unknown identifier (object does not exist)."},
            {R"(<PARAM_LINK from="p" to="s"/>)", nullptr},
            {R"(<CURVE_MULTI_LINK from="c;zz" to="e"/>)", "zz: Unknown identifier (object does not exist)."},
            {R"(<PARAM_CONNECTION id1="p"/>)", nullptr},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            SCOPED_TRACE(c.m_Link);
            EXPECT_FALSE(bench.Parse(Model(std::string(kObjects) + c.m_Link)));
            EXPECT_FALSE(bench.Texts(0).empty());
            if (c.m_Message != nullptr)
            {
                EXPECT_TRUE(bench.Logged(c.m_Message));
            }
        }
    }

    // Counts the writes its destination receives.
    struct CWriteCounter
    {
        explicit CWriteCounter(DM::IConstCaptureParam& param) : m_Param(param)
        {
            m_Param.GetValueChangedEvent().AddListener(m_Listener);
        }
        ~CWriteCounter() { m_Param.GetValueChangedEvent().RemoveListener(m_Listener); }
        DM::IConstCaptureParam& m_Param;
        PellamTest::CCountingCommand m_Listener;
    };

    TEST(SkinModelLinkElements, ModifyTriggerWritesOnlyOnChangesAndCopiesNothingWhenEnabled)
    {
        CModelBench bench;
        ASSERT_TRUE(
            bench.Parse(Model(std::string(kObjects) + R"(<PARAM_LINK from="p" to="q" trigger_condition="modify"/>)")));
        EXPECT_EQ(bench.Param("q")->GetValue(), 0.0) << "enabling the model copies nothing";
        CWriteCounter writes(*bench.Param("q"));
        bench.Param("p")->SetValue(0.5);
        bench.Param("p")->SetValue(0.5);
        EXPECT_EQ(writes.m_Listener.m_Runs, 1);
        EXPECT_EQ(bench.Param("q")->GetValue(), 0.5);
    }

    TEST(SkinModelLinkElements, DiffModeFormulaAndModeSubObject)
    {
        {
            CModelBench bench;
            ASSERT_TRUE(
                bench.Parse(Model(std::string(kObjects) + R"(<PARAM_LINK id="l" from="p" to="q" mode="diff"/>)")));
            auto* mode = bench.Param("l.mode");
            ASSERT_NE(mode, nullptr);
            EXPECT_EQ(CModelBench::Text(*mode), "diff");
            bench.Param("q")->SetValue(0.5);
            bench.Param("p")->SetValue(0.35);
            EXPECT_NEAR(bench.Param("q")->GetValue(), 0.6, 1e-12) << "moves by the change of the source";
            mode->SetValue(0.0);
            bench.Param("p")->SetValue(0.2);
            EXPECT_NEAR(bench.Param("q")->GetValue(), 0.2, 1e-12);
        }
        {
            CModelBench bench;
            ASSERT_TRUE(bench.Parse(
                Model(std::string(kObjects) + R"(<PARAM_LINK from="p" to="q" formula="v*2" variable="v"/>)")));
            EXPECT_NEAR(bench.Param("q")->GetValue(), 0.5, 1e-12);
        }
        {
            CModelBench bench;
            EXPECT_FALSE(
                bench.Parse(Model(std::string(kObjects) + R"(<PARAM_LINK id="l" from="p" to="q" formula="((" />)")));
            EXPECT_TRUE(bench.Logged("Cannot create curve for link, invalid formula."));
            EXPECT_EQ(bench.Param("l.mode"), nullptr);
            EXPECT_EQ(bench.Param("q")->GetValue(), 0.25) << "the link stays, with its default response";
        }
        {
            // Pre-parsed: nothing requires l.mode.
            CModelBench bench;
            ASSERT_TRUE(bench.Parse(Model(std::string(kObjects) + R"(<PARAM_LINK id="l" from="p" to="q"/>)"), true));
            EXPECT_EQ(bench.Param("l.mode"), nullptr);
        }
    }

    TEST(SkinModelLinkElements, MultiLinkMuxFunctionsAndTriggerBounds)
    {
        struct CCase
        {
            const char* m_Mux;
            const char* m_Sources;
            double m_Expected;
        };
        const char* const params = R"(<PARAM id="a" max="1" default="0.1"/><PARAM id="b" max="1" default="0.5"/>)"
                                   R"(<PARAM id="c" max="1" default="0.9"/><PARAM id="z" min="-1" max="1"/>)";
        const CCase cases[] = {
            {"&lt;", "a;b;c", 1.0}, {"&lt;", "b;a", 0.0}, {"bogus", "a;b;c", 0.5},
            {"-max", "a;c", -0.9},  {"min", "b;c", 0.5},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            SCOPED_TRACE(std::string(c.m_Mux) + " " + c.m_Sources);
            ASSERT_TRUE(bench.Parse(Model(std::string(params) + R"(<PARAM_MULTI_LINK to="z" from=")" + c.m_Sources +
                                          R"(" mux_function=")" + c.m_Mux + R"("/>)")));
            EXPECT_NEAR(bench.Param("z")->GetValue(), c.m_Expected, 1e-12);
        }
    }

    // A model that keeps the links it is given, so that their settings can be read.
    class CLinkSpyModel : public AE::CSkinModel
    {
    public:
        using AE::CSkinModel::CSkinModel;
        void AddLink(DM::IDisconnectAndPause* link, int ownership) override
        {
            m_Links.push_back(link);
            AE::CSkinModel::AddLink(link, ownership);
        }
        std::vector<DM::IDisconnectAndPause*> m_Links;
    };

    struct CSpyBench
    {
        CSpyBench()
            : m_Model(&m_Timers, nullptr, nullptr, &m_Log), m_Parser(&m_Log),
              m_Factory(&m_Log, &m_Parser, &m_Model, nullptr)
        {}
        ~CSpyBench() { m_Model.Clear(); }
        template <class Link> Link* Last()
        {
            return m_Model.m_Links.empty() ? nullptr : dynamic_cast<Link*>(m_Model.m_Links.back());
        }

        Pellam::CoreUtilities::CMemMessageLog m_Log;
        PellamTest::CManualTimerProvider m_Timers;
        CLinkSpyModel m_Model;
        AE::CSkinParser m_Parser;
        AE::CSkinModelFactory m_Factory;
    };

    TEST(SkinModelLinkElements, TriggerBoundsAndAnimationDuration)
    {
        namespace DMO = Pellam::DataModel::Objects;
        {
            CSpyBench bench;
            ASSERT_TRUE(bench.m_Factory.ParseModelString(
                Model(std::string(kObjects) + R"(<PARAM_MULTI_LINK from="p" to="q" trigger_min="0.1"/>)").c_str(),
                false));
            auto* link = bench.Last<DMO::CMultipleCaptureParamLink>();
            ASSERT_NE(link, nullptr);
            EXPECT_TRUE(link->IsTriggerMinEnabled());
            EXPECT_FALSE(link->IsTriggerMaxEnabled());
            EXPECT_EQ(link->GetTriggerMin(), static_cast<double>(0.1f));
        }
        const double defaultDuration = DMO::CCaptureParamTimeLink(nullptr, nullptr, nullptr).GetDuration();
        struct CCase
        {
            const char* m_Duration;
            double m_Expected;
        };
        for (const CCase& c : {CCase{"-1", defaultDuration}, CCase{"true", 1}, CCase{"250", 250}})
        {
            CSpyBench bench;
            SCOPED_TRACE(c.m_Duration);
            ASSERT_TRUE(bench.m_Factory.ParseModelString(
                Model(std::string(kObjects) + R"(<PARAM_ANIMATED_LINK id="al" from="p" to="q" duration_ms=")" +
                      c.m_Duration + R"(" refresh_time_ms="20"/>)")
                    .c_str(),
                false));
            auto* link = bench.Last<DMO::CCaptureParamTimeLink>();
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->GetDuration(), c.m_Expected);
            EXPECT_EQ(link->GetRefreshTime(), 20);
            EXPECT_NE(bench.m_Model.GetObjects().GetObject("al.refresh_time_ms"), nullptr);
        }
    }
} // namespace SkinModelLinksTest
