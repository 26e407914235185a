#include "AppEngine/ModelStateTestSupport.h"
#include "AppEngine/SkinBindingTestSupport.h"
#include "AppEngine/SkinModelTestSupport.h"
#include "System/TimerTestSupport.h"

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SkinModelTest
{
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    using Pellam::AppEngine::CSkinModel;
    using SkinBindingTestSupport::AllNames;
    using SkinBindingTestSupport::CEntryRecorder;
    using SkinBindingTestSupport::MessageTexts;
    using namespace SkinModelTestSupport;

    // A model on a memory log and a queue invoker, recording the identifiers it registers.
    class SkinModelFixture : public ::testing::Test
    {
    protected:
        SkinModelFixture() { m_Model.GetObjects().GetObjectAddedEvent().AddListener(m_Added); }
        ~SkinModelFixture() override { m_Model.GetObjects().GetObjectAddedEvent().RemoveListener(m_Added); }

        template <class I> I* Get(const char* id) { return m_Model.GetObjects().GetObject<I>(id, false); }
        int Count() { return static_cast<int>(AllNames(m_Model.GetObjects().CreateNamesIterator()).size()); }

        // Borrowed by the model: they outlive it.
        Journal m_Journal;
        DMO::CMTSharedMetadata m_Metadata;
        DMO::CCaptureParam m_Gain;
        DMO::CCaptureParam m_Other;
        DMO::CCaptureString m_Label;
        DMO::CAction m_Action;
        CJournalCollection m_Collection{m_Journal, "list"};
        CJournalProxy m_Proxy{m_Journal, "proxy"};
        CJournalLink m_Link{m_Journal, "link"};
        Pellam::Core::CEventProvider m_Event;
        Pellam::CoreUtilities::CMemMessageLog m_Log;
        PellamTest::CManualTimerProvider m_Timers;
        PellamTest::CQueueInvoker m_Invoker;
        CSkinModel m_Model{&m_Timers, &m_Invoker, nullptr, &m_Log};
        CEntryRecorder m_Added;
    };

    // ---- Derived objects

    TEST_F(SkinModelFixture, ReadOnlyParameterBringsItsDerivedObjectsInOrder)
    {
        DMO::CCaptureParam& gain = m_Gain;
        Describe(gain, "Gain", 0.0, 10.0, 5.0, "dB");
        ASSERT_TRUE(m_Model.AddConstParam("gain", static_cast<DM::IConstCaptureParam*>(&gain), nullptr, 0));

        const std::vector<std::string> expected = {"gain",
                                                   "gain.info",
                                                   "gain.default",
                                                   "gain.default.value_changed",
                                                   "gain.min",
                                                   "gain.min.value_changed",
                                                   "gain.max",
                                                   "gain.max.value_changed",
                                                   "gain.unit",
                                                   "gain.unit.value_changed",
                                                   "gain.name",
                                                   "gain.name.value_changed",
                                                   "gain.capturing",
                                                   "gain.capturing.value_changed",
                                                   "gain.value_changed"};
        EXPECT_EQ(m_Added.m_Names, expected);

        struct CRow
        {
            const char* m_Id;
            double m_Value, m_Min, m_Max;
            const char* m_Name;
        };
        const CRow rows[] = {{"gain.default", 5.0, 0.0, 10.0, "Gain Default"},
                             {"gain.min", 0.0, 0.0, 0.0, "Gain Min"},
                             {"gain.max", 10.0, 10.0, 10.0, "Gain Max"},
                             {"gain.capturing", 0.0, 0.0, 1.0, "gain Capturing"}};
        for (const CRow& row : rows)
        {
            SCOPED_TRACE(row.m_Id);
            auto* value = Get<DM::IConstCaptureParam>(row.m_Id);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(Get<DM::ICaptureParam>(row.m_Id), nullptr);
            EXPECT_EQ(value->GetValue(), row.m_Value);
            EXPECT_EQ(value->GetInfo().GetMin(), row.m_Min);
            EXPECT_EQ(value->GetInfo().GetMax(), row.m_Max);
            EXPECT_STREQ(value->GetInfo().GetName(), row.m_Name);
        }
        EXPECT_EQ(Get<DM::IConstCaptureParam>("gain.capturing")->GetInfo().GetType(), 0);
        EXPECT_STREQ(Get<DM::IConstCaptureString>("gain.unit")->GetValue(), "dB");
        EXPECT_STREQ(Get<DM::IConstCaptureString>("gain.unit")->GetInfo().GetName(), "Gain Unit");
        EXPECT_STREQ(Get<DM::IConstCaptureString>("gain.name")->GetValue(), "Gain");
        EXPECT_EQ(Get<DMO::IConstParamInfo>("gain.info"), &gain.GetInfo());
        EXPECT_EQ(Get<Pellam::Core::IEventProvider>("gain.value_changed"), &gain.GetValueChangedEvent());

        // The derived values follow the description.
        gain.GetWritableInfo().SetMax(12.0);
        EXPECT_EQ(Get<DM::IConstCaptureParam>("gain.max")->GetValue(), 12.0);
    }

    TEST_F(SkinModelFixture, CaptureParamDerivedValuesWriteTheDescription)
    {
        DMO::CCaptureParam& gain = m_Gain;
        Describe(gain, "Gain", 0.0, 10.0, 5.0, "dB");
        ASSERT_TRUE(m_Model.AddParam("gain", &gain, nullptr, 0));

        const std::vector<std::string> expected = {"gain",
                                                   "gain.info",
                                                   "gain.default",
                                                   "gain.default.value_changed",
                                                   "gain.min",
                                                   "gain.min.value_changed",
                                                   "gain.max",
                                                   "gain.max.value_changed",
                                                   "gain.unit",
                                                   "gain.unit.value_changed",
                                                   "gain.name",
                                                   "gain.name.value_changed",
                                                   "gain.capturing",
                                                   "gain.capturing.value_changed",
                                                   "gain.BeginCapture",
                                                   "gain.EndCapture",
                                                   "gain.value_changed"};
        EXPECT_EQ(m_Added.m_Names, expected);

        auto* max = Get<DM::ICaptureParam>("gain.max");
        ASSERT_NE(max, nullptr);
        max->SetValue(20.0);
        EXPECT_EQ(gain.GetInfo().GetMax(), 20.0);
        Get<DM::ICaptureParam>("gain.min")->SetValue(-3.0);
        EXPECT_EQ(gain.GetInfo().GetMin(), -3.0);
        Get<DM::ICaptureString>("gain.unit")->SetValue("Hz");
        EXPECT_STREQ(gain.GetInfo().GetUnit(), "Hz");
        Get<DM::ICaptureString>("gain.name")->SetValue("Level");
        EXPECT_STREQ(gain.GetInfo().GetName(), "Level");

        auto* capturing = Get<DM::IConstCaptureParam>("gain.capturing");
        int changes = 0;
        struct CCounter : Pellam::Core::ICommand
        {
            explicit CCounter(int& count) : m_Count(count) {}
            void Execute() override { ++m_Count; }
            int& m_Count;
        } counter(changes);
        capturing->GetValueChangedEvent().AddListener(counter);
        Get<DMO::IConstAction>("gain.BeginCapture")->Execute();
        EXPECT_TRUE(gain.IsCaptured());
        EXPECT_EQ(capturing->GetValue(), 1.0);
        Get<DMO::IConstAction>("gain.EndCapture")->Execute();
        EXPECT_FALSE(gain.IsCaptured());
        EXPECT_EQ(capturing->GetValue(), 0.0);
        EXPECT_EQ(changes, 2);
        capturing->GetValueChangedEvent().RemoveListener(counter);
        EXPECT_STREQ(Get<DMO::IConstAction>("gain.BeginCapture")->GetInfo().GetName(), "Begin Capture");
    }

    TEST_F(SkinModelFixture, StringsActionsCollectionsAndEventsBringTheirOwn)
    {
        DMO::CCaptureString& label = m_Label;
        label.GetWritableInfo().SetName("Label");
        ASSERT_TRUE(m_Model.AddString("label", &label, nullptr, 0));
        auto* length = Get<DM::IConstCaptureParam>("label.length");
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->GetValue(), 0.0);
        EXPECT_STREQ(length->GetInfo().GetName(), "Label Length");
        label.SetValue("abcd");
        EXPECT_EQ(length->GetValue(), 4.0);
        EXPECT_NE(Get<DMO::IConstAction>("label.BeginCapture"), nullptr);

        DMO::CAction& action = m_Action;
        action.GetWritableInfo().SetName("Go");
        ASSERT_TRUE(m_Model.AddAction("go", static_cast<DMO::IConstAction*>(&action), nullptr, 0));
        ASSERT_NE(Get<DM::IConstCaptureParam>("go.running"), nullptr);
        EXPECT_STREQ(Get<DM::IConstCaptureParam>("go.running")->GetInfo().GetName(), "Go Running");
        EXPECT_STREQ(Get<DM::IConstCaptureString>("go.name")->GetValue(), "Go");
        EXPECT_NE(Get<Pellam::Core::IEventProvider>("go.running.value_changed"), nullptr);
        EXPECT_EQ(Get<Pellam::Core::IEventProvider>("go.value_changed"), nullptr);

        const int before = Count();
        CJournalCollection& collection = m_Collection;
        ASSERT_TRUE(m_Model.AddCollection("list", static_cast<DM::ICollection*>(&collection), nullptr, 0));
        ASSERT_TRUE(m_Model.AddEvent("tick", &m_Event, nullptr, 0));
        EXPECT_EQ(Count(), before + 2);
    }

    TEST_F(SkinModelFixture, CurvesSurfacesPropertiesAndGroupsBringTheirDerivedObjects)
    {
        DMO::CCaptureCurve curve;
        DMO::CCaptureSurface surface;
        DMO::CCaptureCustomProperty property;
        CJournalGroup group(m_Journal, "group");
        CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        CEntryRecorder added;
        model.GetObjects().GetObjectAddedEvent().AddListener(added);
        struct CCase
        {
            std::function<bool()> m_Add;
            std::vector<std::string> m_Names;
        };
        const CCase cases[] = {
            {[&] { return model.AddCurve("c", static_cast<DM::ICaptureCurve*>(&curve), nullptr, 0); },
             {"c", "c.x_info", "c.y_info", "c.capturing", "c.capturing.value_changed", "c.BeginCapture", "c.EndCapture",
              "c.value_changed"}},
            {[&] { return model.AddConstSurface("s", static_cast<DM::IConstCaptureSurface*>(&surface), nullptr, 0); },
             {"s", "s.x_info", "s.y_info", "s.z_info", "s.capturing", "s.capturing.value_changed", "s.value_changed"}},
            {[&] { return model.AddProperty("p", static_cast<DM::ICaptureCustomProperty*>(&property), nullptr, 0); },
             {"p", "p.capturing", "p.capturing.value_changed", "p.BeginCapture", "p.EndCapture", "p.value_changed"}},
            {[&] { return model.AddObjectsGroup("g", static_cast<DM::IObjectsGroup*>(&group), nullptr, 0); },
             {"g", "g.capturing", "g.capturing.value_changed", "g.BeginCapture", "g.EndCapture", "g.value_changed"}},
        };
        for (const CCase& c : cases)
        {
            added.m_Names.clear();
            EXPECT_TRUE(c.m_Add());
            EXPECT_EQ(added.m_Names, c.m_Names);
        }
        EXPECT_EQ(model.GetObjects().GetObject<DMO::IConstParamInfo>("s.z_info", false), &surface.GetInfo().GetZInfo());
        model.GetObjects().GetObject<DMO::IConstAction>("g.BeginCapture", false)->Execute();
        EXPECT_EQ(model.GetObjects().GetObject<DM::IConstCaptureParam>("g.capturing", false)->GetValue(), 1.0);
        model.GetObjects().GetObjectAddedEvent().RemoveListener(added);
    }

    // Metadata whose one item is of no kind a model knows.
    class COddMetadata : public Pellam::Runtime::IClonableNamedObjectsFactory
    {
    public:
        void* CreateObject(const char*, const char*, void*) const override { return nullptr; }
        bool DeleteObject(void*, const char*) const override { return false; }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override
        {
            return new ModelStateTestSupport::CNamesIterator({"odd"});
        }
        IClonableNamedObjectsFactory* Clone() const override { return new COddMetadata(); }
    };

    TEST_F(SkinModelFixture, MetadataItemsBecomeObjectsOfTheirKindAndOthersAreSkipped)
    {
        DMO::CMTSharedMetadata& metadata = m_Metadata;
        DM::AddLockedMetadata(metadata, false);
        DMO::CCaptureParam& gain = m_Gain;
        Describe(gain, "Gain", 0.0, 10.0, 5.0, "dB");
        gain.GetWritableInfo().SetMetadata(&metadata);
        ASSERT_TRUE(m_Model.AddConstParam("gain", static_cast<DM::IConstCaptureParam*>(&gain), nullptr, 0));

        ASSERT_NE(Get<DM::ICaptureParam>("gain.meta.locked"), nullptr);
        EXPECT_NE(Get<DMO::IConstParamInfo>("gain.meta.locked.info"), nullptr);
        EXPECT_NE(Get<DM::IConstCaptureParam>("gain.meta.locked.default"), nullptr);
        EXPECT_NE(Get<DMO::IConstAction>("gain.meta.locked.BeginCapture"), nullptr);
        EXPECT_NE(Get<Pellam::Core::IEventProvider>("gain.meta.locked.value_changed"), nullptr);
        // The items come after the capture state and before the parameter's own event.
        const auto& names = m_Added.m_Names;
        const auto at = [&](const char* id) { return std::find(names.begin(), names.end(), id) - names.begin(); };
        EXPECT_LT(at("gain.capturing.value_changed"), at("gain.meta.locked"));
        EXPECT_LT(at("gain.meta.locked.value_changed"), at("gain.value_changed"));

        DMO::CCaptureParam& other = m_Other;
        Describe(other, "Other", 0.0, 1.0, 0.0, "");
        other.GetWritableInfo().SetMetadata(std::make_unique<COddMetadata>().get());
        const int before = Count();
        EXPECT_TRUE(m_Model.AddConstParam("other", static_cast<DM::IConstCaptureParam*>(&other), nullptr, 0));
        EXPECT_EQ(Count(), before + 15);
        EXPECT_EQ(m_Model.GetObjects().GetObject("other.meta.odd"), nullptr);
    }

    // ---- Add rules

    TEST_F(SkinModelFixture, TakenIdentifierIsReportedOnceAndItsOwnedObjectStillDies)
    {
        int alive = 0;
        DMO::CCaptureParam first;
        Describe(first, "Gain", 0.0, 10.0, 5.0, "dB");
        ASSERT_TRUE(m_Model.AddParam("gain", &first, nullptr, 0));
        const int before = Count();

        auto* second = new CCountedParam(alive);
        EXPECT_FALSE(m_Model.AddParam("gain", second, nullptr, 1));
        EXPECT_EQ(MessageTexts(m_Log),
                  std::vector<std::string>{"'gain' : this object identifier already exists, use another identifier."});
        EXPECT_EQ(m_Log.GetMessageCountOfType(0), 1);
        EXPECT_EQ(Count(), before);
        EXPECT_EQ(alive, 1);
        m_Model.Clear();
        EXPECT_EQ(alive, 0);
    }

    TEST_F(SkinModelFixture, FilterDecidesIdentifierByIdentifier)
    {
        DMO::CCaptureParam& gain = m_Gain;
        Describe(gain, "Gain", 0.0, 10.0, 5.0, "dB");
        const CExactFilter onlyDefault{"gain.default"};
        EXPECT_TRUE(m_Model.AddConstParam("gain", static_cast<DM::IConstCaptureParam*>(&gain), &onlyDefault, 0));
        EXPECT_EQ(m_Added.m_Names, std::vector<std::string>{"gain.default"});

        CSkinModel other(nullptr, nullptr, nullptr, nullptr);
        const CRefusingFilter noCapturing{"gain.capturing"};
        EXPECT_TRUE(other.AddConstParam("gain", static_cast<DM::IConstCaptureParam*>(&gain), &noCapturing, 0));
        EXPECT_EQ(other.GetObjects().GetObject("gain.capturing"), nullptr);
        EXPECT_EQ(other.GetObjects().GetObject("gain.capturing.value_changed"), nullptr);
        EXPECT_NE(other.GetObjects().GetObject("gain.default"), nullptr);

        const CExactFilter nothing{};
        EXPECT_TRUE(m_Model.AddEvent("tick", &m_Event, &nothing, 0));
        EXPECT_NE(m_Model.GetObjects().GetObject("tick"), nullptr);
    }

    // The forms that the model must disconnect or update join their list only when their identifier passes.
    TEST_F(SkinModelFixture, ListFormsJoinOnlyWhenAccepted)
    {
        for (const bool accepted : {true, false})
        {
            SCOPED_TRACE(accepted);
            Journal journal;
            const CExactFilter nothing{};
            const CExactFilter* filter = accepted ? nullptr : &nothing;
            CJournalWrapper wrapper(journal, "wrapper");
            CJournalProxy proxy(journal, "proxy");
            CJournalCollection collection(journal, "collection");
            CJournalGroup group(journal, "group");
            CSkinModel model(nullptr, nullptr, nullptr, nullptr);
            EXPECT_TRUE(model.AddConstParam("w", static_cast<CSkinModel::ConstParamWrapper*>(&wrapper), filter, 0));
            EXPECT_TRUE(model.AddParam("p", static_cast<DM::ICaptureParamProxy*>(&proxy), filter, 0));
            EXPECT_TRUE(model.AddCollection("c", static_cast<DM::ICollection*>(&collection), filter, 0));
            EXPECT_TRUE(model.AddObjectsGroup("g", static_cast<DM::IObjectsGroup*>(&group), filter, 0));
            model.SetEnabled(true);
            model.DisconnectAll();
            const Journal expected =
                accepted ? Journal{"proxy.update", "wrapper.disconnect", "collection.disconnect", "group.disconnect"}
                         : Journal{};
            EXPECT_EQ(journal, expected);
        }
    }

    TEST_F(SkinModelFixture, TimerProxyAnswersItsRefreshTimeAndIsUpdatedOnlyWhenRegistered)
    {
        for (const bool accepted : {true, false})
        {
            SCOPED_TRACE(accepted);
            Journal journal;
            CJournalTimerProxy proxy(journal, "timer");
            const CRefusingFilter refuseId{"t"};
            CSkinModel model(nullptr, nullptr, nullptr, nullptr);
            EXPECT_TRUE(model.AddParam("t", static_cast<CSkinModel::ParamTimerProxy*>(&proxy),
                                       accepted ? nullptr : &refuseId, 0));
            if (accepted)
            {
                Pellam::Runtime::IDynamicObject* object = model.GetObjects().GetObject("t");
                ASSERT_NE(object, nullptr);
                auto* refresh = Pellam::Runtime::GetInterfaceOf<Pellam::Core::IRefreshTime>(*object);
                ASSERT_NE(refresh, nullptr);
                EXPECT_EQ(refresh->GetRefreshTime(), 40);
            }
            else
                EXPECT_NE(model.GetObjects().GetObject("t.default"), nullptr);
            model.SetEnabled(true);
            model.EnableProxyUpdates(false);
            EXPECT_EQ(journal, accepted ? (Journal{"timer.update", "timer.off"}) : Journal{});
        }
    }

    // ---- Lifecycle

    TEST_F(SkinModelFixture, EnablingUpdatesProxiesBeforeStartingLinks)
    {
        ASSERT_TRUE(m_Model.AddParam("p", static_cast<DM::ICaptureParamProxy*>(&m_Proxy), nullptr, 0));
        m_Model.AddLink(&m_Link, 0);
        CJournalCommand enabled(m_Journal, "enabled");
        m_Model.GetEnabledChangedEvent().AddListener(enabled);
        EXPECT_EQ(m_Journal, Journal{"link.pause"});

        m_Journal.clear();
        m_Model.SetEnabled(false);
        EXPECT_TRUE(m_Journal.empty());
        m_Model.SetEnabled(true);
        EXPECT_EQ(m_Journal, (Journal{"proxy.update", "link.start", "enabled"}));
        m_Journal.clear();
        m_Model.SetEnabled(true);
        EXPECT_TRUE(m_Journal.empty());
        m_Model.SetEnabled(false);
        EXPECT_EQ(m_Journal, (Journal{"enabled", "link.pause"}));

        m_Journal.clear();
        m_Model.DisconnectAll();
        EXPECT_EQ(m_Journal, Journal{"link.disconnect"});
        m_Journal.clear();
        m_Model.DisconnectAll();
        EXPECT_TRUE(m_Journal.empty());
        m_Model.GetEnabledChangedEvent().RemoveListener(enabled);
    }

    TEST_F(SkinModelFixture, ClearDeletesNewestFirstAndKeepsTheModelsSettings)
    {
        CFakeEngineFactory factory;
        ModelStateTestSupport::CTestInitFactory context;
        m_Model.SetName("main");
        m_Model.SetScriptEngineFactory(&factory);
        m_Model.SetStateContext(&context);
        EXPECT_EQ(m_Model.PeekScriptEngine(), nullptr);
        auto* engine = m_Model.GetScriptEngine();
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(m_Model.GetScriptEngine(), engine);

        m_Model.AddOwnedObject(new CJournalDestroy(m_Journal, "first"));
        m_Model.AddOwnedObject(new CJournalDestroy(m_Journal, "second"));
        m_Model.GetExposure().Expose("*");
        m_Model.Clear();
        EXPECT_EQ(m_Journal, (Journal{"second.deleted", "first.deleted"}));
        EXPECT_EQ(factory.m_Alive, 0);
        EXPECT_FALSE(m_Model.GetExposure().IsExposed("x"));

        EXPECT_STREQ(m_Model.GetName(), "main");
        EXPECT_EQ(m_Model.GetTimerProvider(), &m_Timers);
        EXPECT_EQ(m_Model.GetThreadInvoker(), &m_Invoker);
        EXPECT_EQ(m_Model.GetStateContext(), &context);
        EXPECT_EQ(m_Model.PeekScriptEngine(), nullptr);
        EXPECT_NE(m_Model.GetScriptEngine(), nullptr);
        EXPECT_EQ(factory.m_Created, 2);

        m_Model.SetName(nullptr);
        ASSERT_NE(m_Model.GetName(), nullptr);
        EXPECT_STREQ(m_Model.GetName(), "");
        factory.m_Fail = true;
        m_Model.Clear();
        EXPECT_EQ(m_Model.GetScriptEngine(), nullptr);
        EXPECT_EQ(m_Model.GetScriptEngine(), nullptr);
        EXPECT_EQ(factory.m_Created, 4);
    }

    // ---- Watching

    TEST_F(SkinModelFixture, WatchedObjectsAndTheirMetadataFireTheChangeEvents)
    {
        m_Invoker.m_OnThread = false;
        DMO::CMTSharedMetadata& metadata = m_Metadata;
        DM::AddLockedMetadata(metadata, false);
        DMO::CCaptureParam& gain = m_Gain;
        Describe(gain, "Gain", 0.0, 10.0, 5.0, "dB");
        gain.GetWritableInfo().SetMetadata(&metadata);
        DMO::CCaptureParam& plain = m_Other;
        Describe(plain, "Plain", 0.0, 10.0, 0.0, "");
        ASSERT_TRUE(m_Model.AddParam("gain", &gain, nullptr, 0));
        ASSERT_TRUE(m_Model.AddParam("plain", &plain, nullptr, 0));
        ASSERT_TRUE(m_Model.AddWatchedObject("gain", nullptr, true));
        ASSERT_TRUE(m_Model.AddWatchedObject("plain", nullptr, false));
        EXPECT_FALSE(m_Model.AddWatchedObject("gain", nullptr, true));
        EXPECT_FALSE(m_Model.AddWatchedObject("absent", nullptr, true));
        CJournalCommand watched(m_Journal, "watched");
        CJournalCommand flagged(m_Journal, "flagged");
        m_Model.GetWatchedChangedEvent().AddListener(watched);
        m_Model.GetFlaggedWatchedChangedEvent().AddListener(flagged);

        gain.SetValue(7.0);
        EXPECT_EQ(m_Journal, (Journal{"watched", "flagged"}));
        m_Journal.clear();
        plain.SetValue(1.0);
        EXPECT_EQ(m_Journal, Journal{"watched"});

        // The metadata item changes elsewhere: its event comes through the model's invoker.
        m_Journal.clear();
        m_Invoker.RunQueued();
        auto* locked = Get<DM::ICaptureParam>("gain.meta.locked");
        ASSERT_NE(locked, nullptr);
        m_Journal.clear();
        locked->SetValue(1.0);
        EXPECT_TRUE(m_Journal.empty());
        EXPECT_GT(m_Invoker.RunQueued(), 0);
        EXPECT_NE(std::find(m_Journal.begin(), m_Journal.end(), "watched"), m_Journal.end());
        EXPECT_NE(std::find(m_Journal.begin(), m_Journal.end(), "flagged"), m_Journal.end());

        m_Journal.clear();
        m_Model.RemoveObject("gain");
        gain.SetValue(2.0);
        locked->SetValue(0.0);
        m_Invoker.RunQueued();
        EXPECT_TRUE(m_Journal.empty());
        EXPECT_EQ(m_Model.GetObjects().GetObject("gain"), nullptr);
        EXPECT_EQ(m_Model.GetWatchedObjects().GetObject("gain"), nullptr);
        m_Model.RemoveObject("absent");

        EXPECT_TRUE(m_Model.AddExposedObject("plain", nullptr));
        EXPECT_TRUE(m_Model.AddExposedObject("plain", nullptr));
        EXPECT_FALSE(m_Model.AddExposedObject("absent", nullptr));
        m_Model.GetWatchedChangedEvent().RemoveListener(watched);
        m_Model.GetFlaggedWatchedChangedEvent().RemoveListener(flagged);
        m_Model.DisconnectAll();
    }

    // ---- Keywords

    TEST(SkinModelKeywords, ResponseCurveAndParameterTypeWords)
    {
        struct CCurveRow
        {
            const char* m_Text;
            int m_Code;
        };
        const CCurveRow curves[] = {{"log3", 0},        {"log2", 1},   {"log1", 2},  {"square_root", 4}, {"log", 5},
                                    {"exp", 7},         {"square", 8}, {"exp1", 10}, {"exp2", 11},       {"exp3", 12},
                                    {"Square_Root", 6}, {"linear", 6}, {"", 6},      {nullptr, 6}};
        for (const CCurveRow& row : curves)
        {
            Pellam::Containers::CNamedAttributes attributes;
            if (row.m_Text != nullptr)
                attributes.SetValue("response", row.m_Text);
            EXPECT_EQ(CSkinModel::GetResponseCurveCode(attributes, "response"), row.m_Code)
                << (row.m_Text != nullptr ? row.m_Text : "<absent>");
        }

        struct CTypeRow
        {
            const char* m_Text;
            int m_Current;
            int m_Type;
        };
        const CTypeRow types[] = {{"boolean", 2, 0}, {"integer", 2, 1}, {"enumeration", 0, 1},
                                  {"real", 1, 1},    {"Boolean", 2, 2}, {nullptr, 0, 0}};
        for (const CTypeRow& row : types)
        {
            Pellam::Containers::CNamedAttributes attributes;
            if (row.m_Text != nullptr)
                attributes.SetValue("type", row.m_Text);
            EXPECT_EQ(CSkinModel::GetParamTypeFromAttribute(attributes, "type", row.m_Current), row.m_Type)
                << (row.m_Text != nullptr ? row.m_Text : "<absent>");
        }
    }

    // ---- Robustness

    TEST(SkinModelCycles, NullServicesAndRepeatedFillsLeaveNothingBehind)
    {
        int alive = 0;
        CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        for (int cycle = 0; cycle < 100; ++cycle)
        {
            model.GetExposure().Expose("*");
            auto* gain = new CCountedParam(alive);
            Describe(*gain, "Gain", 0.0, 10.0, 5.0, "dB");
            ASSERT_TRUE(model.AddParam("gain", gain, &model.GetExposure(), 1));
            ASSERT_FALSE(model.AddParam("gain", new CCountedParam(alive), nullptr, 1));
            auto* label = new DMO::CCaptureString("text");
            ASSERT_TRUE(model.AddString("label", label, nullptr, 1));
            ASSERT_TRUE(model.AddWatchedObject("gain", nullptr, true));
            ASSERT_TRUE(model.AddExposedObject("label", nullptr));
            Journal journal;
            model.AddLink(new CJournalLink(journal, "link"), 1);
            model.SetEnabled(true);
            gain->SetValue(1.0);
            model.DisconnectAll();
            model.Clear();
            EXPECT_EQ(alive, 0);
        }
    }
} // namespace SkinModelTest
