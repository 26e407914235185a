/*
 * Builds models from small XML texts and checks the whole path: optional pre-parse, parsing,
 * linking, scripts and enabling. Most tests run Parse on a bench that holds factory, parser, model
 * and log, then compare log texts or write a parameter and read what depends on it. Log order
 * stands for step order, and level 0 carries the errors. Several pre-parse tests look at the
 * exposure rules left in the model. A few tests work at a lower level, on action factory
 * registration, a formula object bound by hand, or parser calls without a document.
 */
#include "AppEngine/SkinModelFactoryTestSupport.h"

#include "Pellam/AppEngine/CCustomActionTypes.h"
#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/AppEngine/TConstCaptureObjectSelector.h"
#include "Pellam/AppEngine/TParametrizedCaptureObject.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureParamAnimation.h"
#include "Pellam/DataModel/CCurveFromParamOverTime.h"
#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SkinModelFactoryTest
{
    using SkinModelFactoryTestSupport::CCountingEngineFactory;
    using SkinModelFactoryTestSupport::CModelBench;
    using SkinModelFactoryTestSupport::Model;
    namespace AE = Pellam::AppEngine;
    namespace DM = Pellam::DataModel;

    // An action that does nothing; Connect returns true, so an element using it cannot fail the
    // build at connection.
    class CNoAction : public AE::CBaseCustomAction
    {
    public:
        void Execute() override {}
        bool Connect(const AE::IAppModelConnect&) override { return true; }
        void Disconnect() override {}
    };

    // Counts its live instances in an int of the test, which shows when a registered or refused
    // factory is deleted. The int is held by reference and has to outlive each factory.
    class CTestActionFactory : public AE::CBaseCustomActionFactory
    {
    public:
        explicit CTestActionFactory(int& alive) : m_Alive(alive) { ++m_Alive; }
        ~CTestActionFactory() override { --m_Alive; }
        AE::ICustomAction* CreateAction(const Pellam::Containers::IConstNamedAttributes&) override
        {
            return new CNoAction;
        }

    private:
        int& m_Alive;
    };

    // Counts the events it is attached to. It is handed over by reference, so a listener on the
    // stack has to be removed before a source that lives longer can fire again.
    class CountingListener : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Progress texts of a build without scripts and without pre-parse. The list is compared as a
    // whole, so a step that is added, dropped, moved or reworded fails the test.
    const std::vector<std::string> kSequence = {"Parsing the model...",
                                                "Pre-Linking objects (managing dynamic collections)...",
                                                "Pre-Compiling Collections...",
                                                "Storing objects information...",
                                                "Setting up collections count...",
                                                "Linking objects...",
                                                "Executing Post Build Commands",
                                                "Cleaning..."};

    TEST(SkinModelFactory, BuildLogsItsStepsInOrderAndEnablesTheModel)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a'/>")));
        EXPECT_EQ(bench.Texts(2), kSequence);
        EXPECT_TRUE(bench.m_Model.IsEnabled());

        CModelBench pre;
        // persistent keeps 'a' in the model here, as a pre-parsed build leaves out objects that
        // nothing needs.
        ASSERT_TRUE(pre.Parse(Model("<PARAM id='a' persistent='true'/>"), true));
        std::vector<std::string> expected = {"Pre-Parsing the model..."};
        expected.insert(expected.end(), kSequence.begin(), kSequence.end());
        EXPECT_EQ(pre.Texts(2), expected);
    }

    // An engine factory adds three steps to the eight of kSequence: the script model is
    // pre-compiled after the collections, then built and compiled once the object information is
    // stored, before collection counts are set and objects linked.
    TEST(SkinModelFactory, ScriptStepsRunOnlyWithAnEngine)
    {
        CModelBench bench;
        CCountingEngineFactory engines;
        bench.m_Factory->SetScriptEngineFactory(&engines);
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a' on_value_changed_script='x();'/>")));
        const std::vector<std::string> expected = {"Parsing the model...",
                                                   "Pre-Linking objects (managing dynamic collections)...",
                                                   "Pre-Compiling Collections...",
                                                   "Pre-Compiling Script Model...",
                                                   "Storing objects information...",
                                                   "Building Script Model...",
                                                   "Compiling Scripts...",
                                                   "Setting up collections count...",
                                                   "Linking objects...",
                                                   "Executing Post Build Commands",
                                                   "Cleaning..."};
        EXPECT_EQ(bench.Texts(2), expected);
        ASSERT_NE(engines.m_Last, nullptr);
        EXPECT_EQ(engines.m_Last->m_Builds, 1);
    }

    TEST(SkinModelFactory, BuiltInVariablesAndVersion)
    {
        CModelBench bench;
        const char* largest = bench.m_Factory->GetVariables().GetValue("_PARAM_MAX_");
        ASSERT_NE(largest, nullptr);
        const std::string text(largest);
        // A double just under 1.8e308 has 309 digits before the point, and fixed notation adds the
        // point and six zeros: 316 characters. Finding the first non-digit at 309 rules out a sign
        // or an exponent.
        ASSERT_EQ(text.size(), 309u + 7u);
        EXPECT_EQ(text.substr(309), ".000000");
        EXPECT_EQ(text.find_first_not_of("0123456789"), 309u);
        // This is 2 to the power 53, up to which a double holds each whole number exactly.
        EXPECT_STREQ(bench.m_Factory->GetVariables().GetValue("_PARAM_MAX_INT_"), "9007199254740992");
        EXPECT_STREQ(AE::CSkinModelFactory::GetLanguageVersion(), "2.6");
        // Pushed into the parser for every pass.
        ASSERT_TRUE(bench.Parse(Model("<STRING id='s' default='$_PARAM_MAX_INT_$'/>")));
        EXPECT_STREQ(bench.Get<DM::IConstCaptureString>("s")->GetValue(), "9007199254740992");
    }

    // Registration takes over the factory even when it refuses the name: with true as last
    // argument, refused ones are deleted at once. alive is 0 after the first two calls, 1 with the
    // built-in and still 1 after the refused double, 2 with the custom one, 1 after unregistering
    // it and 0 once the skin factory is gone.
    TEST(SkinModelFactory, ActionTypeRegistrationRefusesNullEmptyAndTakenNames)
    {
        int alive = 0;
        CModelBench bench;
        AE::CSkinModelFactory& factory = *bench.m_Factory;
        EXPECT_FALSE(factory.RegisterCustomActionFactory(nullptr, new CTestActionFactory(alive), true));
        EXPECT_FALSE(factory.RegisterCustomActionFactory("", new CTestActionFactory(alive), true));
        EXPECT_EQ(alive, 0);
        auto* builtIn = new CTestActionFactory(alive);
        EXPECT_TRUE(factory.RegisterBuiltInActionFactory("Copy", builtIn, true));
        EXPECT_FALSE(factory.RegisterBuiltInActionFactory("Copy", new CTestActionFactory(alive), true));
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(factory.FindActionFactory("Copy"), builtIn);
        auto* custom = new CTestActionFactory(alive);
        // Built-in and custom names are kept apart, so 'Copy' is free here. Lookup prefers the
        // custom factory, and removing it brings the built-in one back.
        EXPECT_TRUE(factory.RegisterCustomActionFactory("Copy", custom, true));
        EXPECT_EQ(factory.FindActionFactory("Copy"), custom);
        EXPECT_TRUE(factory.UnregisterCustomActionFactory("Copy"));
        EXPECT_EQ(factory.FindActionFactory("Copy"), builtIn);
        EXPECT_EQ(alive, 1);
        EXPECT_FALSE(factory.UnregisterBuiltInActionFactory(nullptr));
        bench.m_Factory.reset();
        EXPECT_EQ(alive, 0);
    }

    // The result is false, but 'f' stays in the model and the model is enabled, so a false return
    // does not mean an empty model.
    TEST(SkinModelFactory, AnInputNamingNothingFailsTheBuildButTheModelIsEnabled)
    {
        CModelBench bench;
        EXPECT_FALSE(bench.Parse(Model("<PARAM id='a'/><FORMULA_PARAM id='f' formula='a+nothing'/>")));
        EXPECT_TRUE(bench.Logged("nothing: Unknown identifier (object does not exist)."));
        EXPECT_TRUE(bench.Logged("Fatal error: model parsing failed"));
        EXPECT_TRUE(bench.m_Model.IsEnabled());
        EXPECT_NE(bench.ConstParam("f"), nullptr);
    }

    // The text ends inside the last element, when 'f' has already been read. Linking work left in
    // the queue would run in the second build, against objects that Clear has removed.
    TEST(SkinModelFactory, ACutDocumentLeavesNothingQueuedForTheNextBuild)
    {
        CModelBench bench;
        EXPECT_FALSE(bench.Parse("<MODEL><PARAM id='a'/><FORMULA_PARAM id='f' formula='a*2'/><PARAM id='b'"));
        EXPECT_EQ(bench.m_Factory->GetPendingCommandCount(), 0u);
        // Without this the ids 'a' and 'f' could still be taken, and a repeated id is refused.
        bench.m_Model.Clear();
        bench.m_Log.Clear();
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a' max='10'/><FORMULA_PARAM id='f' formula='a*2'/>")));
        bench.Param("a")->SetValue(3);
        EXPECT_EQ(bench.ConstParam("f")->GetValue(), 6);
    }

    // ---- Object elements

    TEST(SkinModelObjects, ParamReadsRangeUnitFormatAndPersistence)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='gain' min='-24' max='24' default='-6' unit='dB' value_format='.2' "
                                      "persistent='true'/>")));
        DM::ICaptureParam* gain = bench.Param("gain");
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->GetValue(), -6);
        EXPECT_EQ(gain->GetInfo().GetMin(), -24);
        EXPECT_EQ(gain->GetInfo().GetMax(), 24);
        EXPECT_STREQ(gain->GetInfo().GetUnit(), "dB");
        // The format '.2' means two decimals, so -6 reads -6.00; the unit is not part of the text.
        EXPECT_EQ(CModelBench::Text(*gain), "-6.00");
        EXPECT_NE(bench.m_Model.GetWatchedObjects().GetObject("gain"), nullptr);
    }

    // The words decide the maximum: min 5 and three words give 5 + 3 - 1 = 7. A max of 10 is
    // overruled with a message, yet the build succeeds; 7 agrees and stays silent, as does leaving
    // max out.
    TEST(SkinModelObjects, EnumerationRangeFollowsItsWords)
    {
        struct Case
        {
            const char* max;
            bool warned;
        };
        for (const Case& c : {Case{nullptr, false}, Case{"10", true}, Case{"7", false}})
        {
            CModelBench bench;
            std::string element = "<PARAM id='e' type='enumeration' enum_values='Off;Low;High' min='5'";
            if (c.max != nullptr)
                element += std::string(" max='") + c.max + "'";
            ASSERT_TRUE(bench.Parse(Model(element + "/>")));
            DM::ICaptureParam* e = bench.Param("e");
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->GetInfo().GetMax(), 7) << (c.max ? c.max : "none");
            e->SetValue(6);
            // Words are counted from the minimum: 6 - 5 = 1, the second word.
            EXPECT_EQ(CModelBench::Text(*e), "Low");
            EXPECT_EQ(bench.Logged("the number of values in the enumeration list is different from specified min/max "
                                   "range"),
                      c.warned);
        }
    }

    TEST(SkinModelObjects, CurvesStartConstantAndOverTimeKeepsFiveSeconds)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='p'/><CURVE id='c' y_default='0.5'/>"
                                      "<CURVE_FROM_PARAM_OVER_TIME id='h' param_id='p'/>")));
        auto* curve = bench.Get<DM::IConstCaptureCurve>("c");
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetValue().Evaluate(0.0), 0.5);
        EXPECT_EQ(curve->GetValue().Evaluate(123.0), 0.5);
        // The cast reaches the concrete class for its duration and pause state; null would mean
        // that the element made another kind of curve.
        auto* history = dynamic_cast<DM::Objects::CCurveFromParamOverTime*>(bench.Get<DM::IConstCaptureCurve>("h"));
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->GetDuration(), 5000);
        // The element also creates this parameter, named after its own id. It starts as running,
        // and writing 1 pauses the curve.
        DM::ICaptureParam* paused = bench.Param("h.paused");
        ASSERT_NE(paused, nullptr);
        EXPECT_EQ(CModelBench::Text(*paused), "running");
        paused->SetValue(1);
        EXPECT_TRUE(history->IsPaused());
        EXPECT_EQ(CModelBench::Text(*paused), "paused");
    }

    TEST(SkinModelObjects, SelectorIndexSpansItsIds)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PROPERTY id='a'/><PROPERTY id='b'/><PROPERTY id='c'/>"
                                      "<CONST_PROPERTY_SELECTOR id='s' object_ids='a;b;c'/>")));
        DM::ICaptureParam* index = bench.Param("s.selected_index");
        ASSERT_NE(index, nullptr);
        // Three ids are numbered 0 to 2; the range starts one lower, at -1.
        EXPECT_EQ(index->GetInfo().GetMin(), -1);
        EXPECT_EQ(index->GetInfo().GetMax(), 2);
    }

    TEST(SkinModelObjects, EmptyIdsAndMissingInputsAreErrors)
    {
        struct Case
        {
            const char* element;
            const char* message;
        };
        // The id is checked first: a bare CURVE_VALUE_PARAM reports its empty id, and only with
        // id='v' does the missing x_param_id come up. Formula elements without an id carry a valid
        // formula, so the formula cannot be the cause of the failure.
        const Case cases[] = {
            {"<PARAM id=''/>", "Cannot create parameter, id field is empty."},
            {"<FORMULA_PARAM formula='1'/>", "Cannot create param, id field is empty."},
            {"<PARAM_ANIMATOR id='a'/>", "Cannot create parameter animator, id or param_id field is empty."},
            {"<CURVE/>", "Cannot create curve, id field is empty."},
            {"<FORMULA_CURVE formula='x'/>", "Cannot create curve, id field is empty."},
            {"<CURVE_FROM_PARAM_OVER_TIME/>", "Cannot create curve, id field is empty."},
            {"<CURVE_VALUE_PARAM/>", "Cannot create curve, id field is empty."},
            {"<SURFACE/>", "Cannot create surface, id field is empty."},
            {"<FORMULA_SURFACE formula='x*y'/>", "Cannot create surface, id field is empty."},
            {"<SURFACE_VALUE_PARAM/>", "Cannot create surface, id field is empty."},
            {"<STRING/>", "Cannot create string, id field is empty."},
            {"<PROPERTY/>", "Cannot create property, id field is empty."},
            {"<CONST_PROPERTY_SELECTOR/>", "Cannot create property selector, id field is empty."},
            {"<CONST_PROPERTY_SELECTOR id='s'/>", "Cannot create property selector, custom_prop_ids field is empty."},
            {"<FORMULA_PARAM id='f' formula='1+'/>", "Cannot create param, invalid formula."},
            {"<FORMULA_CURVE id='f' formula='x+'/>", "Cannot create curve, invalid formula."},
            {"<FORMULA_SURFACE id='f' formula='(x'/>", "Cannot create surface, invalid formula."},
            {"<CURVE id='c'/><CURVE_VALUE_PARAM id='v' curve_id='c'/>", "Cannot create curve, an id field is missing."},
            {"<SURFACE_VALUE_PARAM id='v' surface_id='s' x_param_id='x'/>",
             "Cannot create surface, an id field is missing."},
        };
        for (const Case& c : cases)
        {
            // A new bench for each case, so a text logged by an earlier one cannot satisfy Logged;
            // several cases share a message.
            CModelBench bench;
            EXPECT_FALSE(bench.Parse(Model(c.element))) << c.element;
            EXPECT_TRUE(bench.Logged(c.message)) << c.element;
        }
        CModelBench silent;
        // This element fails without a text of its own, so the general one is the entire error
        // list.
        EXPECT_FALSE(silent.Parse(Model("<SURFACE_FROM_CURVE_OVER_TIME/>")));
        EXPECT_EQ(silent.Texts(0), std::vector<std::string>{"Fatal error: model parsing failed"});
        // The curve value is in the model and its curve input connected although the element failed.
        CModelBench partial;
        EXPECT_FALSE(partial.Parse(Model("<CURVE id='c' y_default='0.25'/><CURVE_VALUE_PARAM id='v' curve_id='c'/>")));
        EXPECT_NE(partial.ConstParam("v"), nullptr);
    }

    // ---- Formulas

    TEST(SkinModelFormulas, FormulaParamFollowsItsInputsOnceAChange)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a' max='100'/><PARAM id='b' max='100'/>"
                                      "<FORMULA_PARAM id='f' formula='a*2+b'/>")));
        DM::IConstCaptureParam* f = bench.ConstParam("f");
        ASSERT_NE(f, nullptr);
        CountingListener changes;
        // Attached after the build, so changes made while linking are not counted.
        f->GetValueChangedEvent().AddListener(changes);
        // a = 3 with b still 0 gives 6, then b = 4 gives 10: two writes, two events.
        bench.Param("a")->SetValue(3);
        EXPECT_EQ(f->GetValue(), 6);
        bench.Param("b")->SetValue(4);
        EXPECT_EQ(f->GetValue(), 10);
        EXPECT_EQ(changes.m_Count, 2);
        f->GetValueChangedEvent().RemoveListener(changes);
    }

    // The formula passes on only the first capture and the last release of its inputs. With 'a'
    // and 'b' both held, releasing 'a' gives nothing; releasing 'b' gives the single release
    // event.
    TEST(SkinModelFormulas, InputCapturesFoldIntoOne)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a'/><PARAM id='b'/><FORMULA_PARAM id='f' formula='a+b'/>")));
        DM::IConstCaptureParam* f = bench.ConstParam("f");
        CountingListener captures;
        CountingListener releases;
        f->GetCaptureEvent().AddListener(captures);
        f->GetReleaseEvent().AddListener(releases);
        bench.Param("a")->Capture();
        bench.Param("b")->Capture();
        EXPECT_EQ(captures.m_Count, 1);
        bench.Param("a")->Release();
        EXPECT_EQ(releases.m_Count, 0);
        bench.Param("b")->Release();
        EXPECT_EQ(releases.m_Count, 1);
        f->GetCaptureEvent().RemoveListener(captures);
        f->GetReleaseEvent().RemoveListener(releases);
    }

    // Works on a formula object directly, with sources on the stack and no factory, to fix the
    // rules for binding, rebinding and disconnecting.
    TEST(SkinModelFormulas, BindingRulesOfTheFormulaObject)
    {
        namespace DMO = DM::Objects;
        Pellam::DataModel::Objects::CCaptureParam a;
        Pellam::DataModel::Objects::CCaptureParam b;
        // Makes room for the values 2, 5 and 7 written below.
        a.GetWritableInfo().SetMax(10);
        b.GetWritableInfo().SetMax(10);
        DMO::CFormulaConstant f(Pellam::Math::CFormulaParser().ParseParametrizedConstant("u*10"));
        CountingListener captures;
        CountingListener releases;
        CountingListener changes;
        f.GetCaptureEvent().AddListener(captures);
        f.GetReleaseEvent().AddListener(releases);
        f.GetValueChangedEvent().AddListener(changes);

        // A source captured when bound counts at once.
        a.Capture();
        EXPECT_TRUE(f.ConnectScalarInput("u", a));
        EXPECT_EQ(captures.m_Count, 1);
        a.Release();
        EXPECT_EQ(releases.m_Count, 1);

        // Binding the name again replaces the first source.
        b.SetValue(2);
        EXPECT_TRUE(f.ConnectScalarInput("u", b));
        EXPECT_EQ(f.GetValue(), 20);
        // Taken as a base because connecting may raise change events too, and their number is not
        // fixed here.
        const int before = changes.m_Count;
        // Were 'a' still bound, this would give 50 and raise an event.
        a.SetValue(5);
        EXPECT_EQ(changes.m_Count, before);
        EXPECT_EQ(f.GetValue(), 20);

        // A name the formula does not use changes nothing.
        EXPECT_FALSE(f.ConnectScalarInput("unused", a));
        EXPECT_EQ(changes.m_Count, before);

        // Disconnect while captured: no release.
        b.Capture();
        EXPECT_EQ(captures.m_Count, 2);
        f.Disconnect();
        b.Release();
        EXPECT_EQ(releases.m_Count, 1);
        b.SetValue(7);
        // Neither Disconnect nor the write of 7 raised a change event.
        EXPECT_EQ(changes.m_Count, before);
    }

    TEST(SkinModelFormulas, ValueChangedScriptRunsPerChangeUntilDisconnected)
    {
        CModelBench bench;
        CCountingEngineFactory engines;
        bench.m_Factory->SetScriptEngineFactory(&engines);
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a' max='10' on_value_changed_script='f();'/>")));
        ASSERT_NE(engines.m_Last, nullptr);
        // The engine records a hooked script as object id, colon, script text.
        EXPECT_EQ(engines.m_Last->m_Commands, std::vector<std::string>{"a:f();"});
        bench.Param("a")->SetValue(1);
        bench.Param("a")->SetValue(2);
        // Writing the value it already has is no change: 1, 2, 2 makes two runs.
        bench.Param("a")->SetValue(2);
        EXPECT_EQ(engines.m_Runs, 2);
        bench.m_Model.DisconnectAll();
        bench.Param("a")->SetValue(3);
        EXPECT_EQ(engines.m_Runs, 2);
    }

    TEST(SkinModelFormulas, ValueChangedScriptIsIgnoredInANestedBuild)
    {
        CModelBench bench;
        CCountingEngineFactory engines;
        bench.m_Factory->SetScriptEngineFactory(&engines);
        // A filter without rules lets nothing through, so everything is exposed up front.
        bench.m_Model.GetExposure().Expose("*");
        Pellam::Containers::CNamedAttributes none;
        // Parse is not used, as the build mode is given straight to BeginModel. StartElement and
        // EndElement have to be paired before EndModel.
        bench.m_Factory->BeginModel(none, true);
        Pellam::Containers::CNamedAttributes param;
        param.SetValue("id", "a");
        param.SetValue("on_value_changed_script", "f();");
        EXPECT_TRUE(bench.m_Parser.StartElement("PARAM", param));
        EXPECT_TRUE(bench.m_Parser.EndElement("PARAM"));
        EXPECT_TRUE(bench.m_Factory->EndModel());
        EXPECT_NE(bench.Param("a"), nullptr);
        // The script attribute is dropped without failing the build: the engine factory was set,
        // yet no engine was requested from it.
        EXPECT_EQ(engines.m_Last, nullptr);
    }

    // ---- Pre-parse

    TEST(SkinModelPreParse, OnlyWhatSomethingNeedsIsBuilt)
    {
        // Needed means persistent, an end of a link, or matched by REQUIRED_OBJECTS, whose g*
        // covers objects declared after it. 'unused' is none of these.
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='unused'/><PARAM id='kept' persistent='true'/>"
                                      "<PARAM id='target'/><PARAM id='source'/>"
                                      "<PARAM_LINK from='source' to='target'/>"
                                      "<REQUIRED_OBJECTS object_ids='g*'/><PARAM id='g1'/><PARAM id='g2'/>"),
                                true));
        EXPECT_EQ(bench.Param("unused"), nullptr);
        EXPECT_NE(bench.Param("kept"), nullptr);
        EXPECT_NE(bench.Param("target"), nullptr);
        EXPECT_NE(bench.Param("source"), nullptr);
        EXPECT_NE(bench.Param("g1"), nullptr);
        EXPECT_NE(bench.Param("g2"), nullptr);
        EXPECT_TRUE(bench.Texts(0).empty());
        EXPECT_TRUE(bench.Texts(1).empty());
    }

    // After an explicit pre-parse, Parse goes straight to the full pass even when asked to
    // pre-parse. That pass builds 'unused' too, unlike a build that pre-parses by itself, and
    // resets the pre-parsed mark.
    TEST(SkinModelPreParse, AnEarlierPreParseIsNotRepeatedAndTheFullPassBuildsEverything)
    {
        CModelBench bench;
        const std::string document = Model("<PARAM id='unused'/>");
        ASSERT_TRUE(bench.m_Factory->PreParseModelString(document.c_str()));
        EXPECT_TRUE(bench.m_Factory->IsPreParsed());
        // Removes the text of the explicit pre-parse, which would otherwise be found by the check
        // below.
        bench.m_Log.Clear();
        ASSERT_TRUE(bench.Parse(document, true));
        EXPECT_FALSE(bench.Logged("Pre-Parsing the model..."));
        EXPECT_NE(bench.Param("unused"), nullptr);
        EXPECT_FALSE(bench.m_Factory->IsPreParsed());
    }

    // $item_id$ stands for any item of the collection, so its content becomes a rule for each
    // index: c[3].gain is exposed although no item 3 exists. The rule is tied to the collection
    // id, so d[3].gain is refused.
    TEST(SkinModelPreParse, CollectionContentMarksEveryItem)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.m_Factory->PreParseModelString(
            Model("<COLLECTION id='c'><PARAM id='$item_id$.gain' persistent='true'/></COLLECTION>").c_str()));
        EXPECT_TRUE(bench.m_Model.GetExposure().IsExposed("c[3].gain"));
        EXPECT_FALSE(bench.m_Model.GetExposure().IsExposed("d[3].gain"));
    }

    // In single quotes arg_url is a literal and names no object; without them it names the object
    // 'url', which has to be exposed. The literal is looked up with and without its quotes.
    TEST(SkinModelPreParse, OpenUrlLiteralMarksNothing)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.m_Factory->PreParseModelString(
            Model("<FUNCTION_INVOKE_ACTION function='OpenUrl' arg_url=\"'http://a.example'\"/>"
                  "<FUNCTION_INVOKE_ACTION function='OpenUrl' arg_url='url'/>")
                .c_str()));
        EXPECT_FALSE(bench.m_Model.GetExposure().IsExposed("'http://a.example'"));
        EXPECT_FALSE(bench.m_Model.GetExposure().IsExposed("http://a.example"));
        EXPECT_TRUE(bench.m_Model.GetExposure().IsExposed("url"));
    }

    // The pre-parse finds these errors, so the full pass is not started. The error list is
    // compared as a whole: the specific text first, then the general one.
    TEST(SkinModelPreParse, UnknownActionTypeAndBadFormulaStopBeforeTheFullPass)
    {
        struct Case
        {
            const char* element;
            const char* message;
        };
        for (const Case& c :
             {Case{"<ACTION id='x' type='Nope'/>", "Nope: unkown action type"},
              Case{"<FORMULA_PARAM id='f' formula='a+'/>", "f: cannot create object (invalid formula)"}})
        {
            CModelBench bench;
            EXPECT_FALSE(bench.Parse(Model(c.element), true));
            const std::vector<std::string> errors = {c.message, "Fatal error: model parsing failed"};
            EXPECT_EQ(bench.Texts(0), errors);
            // Logged has to compare whole texts for this check, because 'Pre-Parsing the model...'
            // ends in the same words.
            EXPECT_FALSE(bench.Logged("Parsing the model..."));
        }
        // A registered type pre-parses.
        // Declared first: the factory goes with the bench and counts itself down on the way.
        int alive = 0;
        CModelBench bench;
        bench.m_Factory->RegisterCustomActionFactory("Known", new CTestActionFactory(alive), true);
        // The type is now known, and CNoAction connects, so the build succeeds as well.
        EXPECT_TRUE(bench.Parse(Model("<ACTION id='x' type='Known'/>"), true));
    }
} // namespace SkinModelFactoryTest
