/*
 * Checks two things about a skin model: which object ids an exposure filter lets through, and how
 * watched values travel through saving and loading. The filter tests feed rules and ids from
 * tables and compare the answers, also after rules are copied to another filter with a changed
 * prefix. The state tests fill a model with one value of each kind, change them, pass the state
 * through a data object and look at the value objects again. A journal shared by the fixture's
 * helpers records the order of pauses, updates and restarts during a load.
 */
#include "AppEngine/ModelStateTestSupport.h"
#include "AppEngine/SkinModelTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelExposure.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SkinModelExposureTest
{
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    using Pellam::AppEngine::CSkinModel;
    using Pellam::AppEngine::CSkinModelExposure;
    using SkinModelTestSupport::Journal;

    // ---- Filters

    struct CFilterCase
    {
        std::vector<const char*> m_Exposed;
        std::vector<const char*> m_Accepted;
        std::vector<const char*> m_Refused;
    };

    class SkinModelExposureFilter : public ::testing::TestWithParam<CFilterCase>
    {};

    TEST_P(SkinModelExposureFilter, AcceptsWhatItsRulesCover)
    {
        CSkinModelExposure filter;
        for (const char* id : GetParam().m_Exposed)
            filter.Expose(id);
        for (const char* id : GetParam().m_Accepted)
            EXPECT_TRUE(filter.IsExposed(id)) << id;
        for (const char* id : GetParam().m_Refused)
            EXPECT_FALSE(filter.IsExposed(id)) << (id != nullptr ? id : "<null>");
    }

    // A rule also opens the containers on its path: a.b.c accepts a and a.b, and bands[*].gain
    // accepts bands and bands[], but not bands.gain. The star may match nothing, as in
    // bands[].gain; the question mark takes exactly one character, so out? refuses out and out12.
    // Case counts, and empty or null rules add nothing.
    INSTANTIATE_TEST_SUITE_P(Rules, SkinModelExposureFilter,
                             ::testing::Values(CFilterCase{{}, {}, {"a", "", "*", nullptr}},
                                               CFilterCase{{"*"}, {"gain", "", "bands[2].gain", "a.b.c"}, {}},
                                               CFilterCase{{"bands[*].gain"},
                                                           {"bands[2].gain", "bands[].gain", "bands[]", "bands",
                                                            "bands[17].gain"},
                                                           {"bands.gain", "bands[2].gainx", "bands[2", "gain"}},
                                               CFilterCase{{"out?"}, {"out1", "outX"}, {"out12", "Out1", "out"}},
                                               CFilterCase{{"a.b.c"}, {"a", "a.b", "a.b.c"}, {"a.b.c.d", "b", "a.c"}},
                                               CFilterCase{{"", nullptr}, {}, {"", "a"}}));

    TEST(SkinModelExposureRename, ExposeToRenamesTheLeadingPrefix)
    {
        struct CCase
        {
            const char* m_Prefix;
            const char* m_Replacement;
            std::vector<const char*> m_Accepted;
            std::vector<const char*> m_Refused;
        };
        // With item replaced by bands[], item.gain becomes a rule that also covers bands[3].gain.
        // A null replacement drops the prefix and its dot, leaving gain. An empty prefix copies
        // the rules unchanged and ignores the replacement. other.x does not start with item and
        // passes through in each case.
        const CCase cases[] = {
            {"item", "bands[]", {"bands[].gain", "bands[3].gain", "other.x"}, {"item.gain", "gain"}},
            {"item", nullptr, {"gain", "other.x"}, {"item.gain", "bands[].gain"}},
            {"", "ignored", {"item.gain", "item", "other.x"}, {"ignored.gain"}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Prefix);
            CSkinModelExposure source;
            source.Expose("item.gain");
            source.Expose("other.x");
            CSkinModelExposure target;
            source.ExposeTo(target, c.m_Prefix, c.m_Replacement);
            for (const char* id : c.m_Accepted)
                EXPECT_TRUE(target.IsExposed(id)) << id;
            for (const char* id : c.m_Refused)
                EXPECT_FALSE(target.IsExposed(id)) << id;
        }
    }

    // ---- State

    // Watched values of every kind, owned by the model.
    class SkinModelStateFixture : public ::testing::Test
    {
    protected:
        void SetUp() override { ModelStateTestSupport::RegisterLevelValue(); }

        // The pointers own nothing: they are valid until the model passed to Fill is cleared or
        // destroyed.
        struct CValues
        {
            DMO::CCaptureParam* m_Gain;
            DMO::CCaptureString* m_Label;
            DMO::CCaptureCurve* m_Curve;
            DMO::CCaptureCustomProperty* m_Property;
            SkinModelTestSupport::CJournalCollection* m_Collection;
        };

        // The defaults set here (gain 5, label start, curve 1, level 0) are values that Change
        // never writes, so a reset and a load can be told apart afterwards. The method returns a
        // value, so only EXPECT macros fit: a failing ASSERT would return without one.
        CValues Fill(CSkinModel& model)
        {
            CValues values{};
            values.m_Gain = new DMO::CCaptureParam();
            SkinModelTestSupport::Describe(*values.m_Gain, "Gain", 0.0, 10.0, 5.0, "dB");
            values.m_Label = new DMO::CCaptureString("start");
            values.m_Label->GetWritableInfo().SetDefaultValue("start");
            values.m_Curve = new DMO::CCaptureCurve();
            values.m_Curve->GetWritableInfo().SetDefaultValue(Pellam::Math::CConstantFunction(1.0));
            values.m_Curve->SetValue(Pellam::Math::CConstantFunction(1.0));
            values.m_Property = new DMO::CCaptureCustomProperty();
            values.m_Property->GetWritableInfo().SetDefaultValue(ModelStateTestSupport::CLevelValue(0));
            values.m_Property->SetValue(ModelStateTestSupport::CLevelValue(0));
            values.m_Collection = new SkinModelTestSupport::CJournalCollection(m_Journal, "list");
            // The final 1 goes with objects created by new, which the model then owns; the load
            // test passes 0 for a proxy and a link on the stack.
            EXPECT_TRUE(model.AddParam("gain", values.m_Gain, nullptr, 1));
            EXPECT_TRUE(model.AddString("label", values.m_Label, nullptr, 1));
            EXPECT_TRUE(model.AddCurve("curve", values.m_Curve, nullptr, 1));
            EXPECT_TRUE(model.AddProperty("prop", values.m_Property, nullptr, 1));
            EXPECT_TRUE(model.AddCollection("list", static_cast<DM::ICollection*>(values.m_Collection), nullptr, 1));
            for (const char* id : {"gain", "label", "curve", "prop", "list"})
                EXPECT_TRUE(model.AddWatchedObject(id, nullptr, true)) << id;
            return values;
        }

        // Each new value differs from what Fill set, and 8 stays inside the gain range of 0 to 10,
        // so the range does not alter it.
        static void Change(const CValues& values)
        {
            values.m_Gain->SetValue(8.0);
            values.m_Label->SetValue("changed");
            values.m_Curve->SetValue(Pellam::Math::CConstantFunction(3.0));
            values.m_Property->SetValue(ModelStateTestSupport::CLevelValue(42));
            values.m_Collection->SetCount(4);
        }

        static void ExpectChanged(const CValues& values)
        {
            EXPECT_EQ(values.m_Gain->GetValue(), 8.0);
            EXPECT_STREQ(values.m_Label->GetValue(), "changed");
            EXPECT_EQ(values.m_Curve->GetValue().Evaluate(0.5), 3.0);
            const auto* level = ModelStateTestSupport::AsLevel(&values.m_Property->GetValue());
            // A failure here ends only this helper; the calling test carries on.
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->m_Level, 42);
            EXPECT_EQ(values.m_Collection->GetCount(), 4);
        }

        // As a fixture member it outlives the models and helpers created inside a test body, which
        // write to it.
        Journal m_Journal;
    };

    // Source and target are filled alike, and the pointers taken from the target before the load
    // are checked after it: loading writes into the existing objects instead of replacing them.
    TEST_F(SkinModelStateFixture, SavedStateRestoresEveryKindThroughMemoryAndXml)
    {
        using Transfer = std::function<bool(const CSkinModel&, CSkinModel&)>;
        const Transfer throughMemory = [](const CSkinModel& from, CSkinModel& to) {
            Pellam::Serialization::CMemDataObject data;
            return from.SerializeTo(data) && to.DeSerializeFrom(data);
        };
        const Transfer throughXml = [](const CSkinModel& from, CSkinModel& to) {
            using Pellam::Serialization::CXmlBaseDataObject;
            using Pellam::Serialization::CXmlDataObject;
            CXmlDataObject written("Root", CXmlBaseDataObject::AttributesLayout);
            if (!from.SerializeTo(written))
                return false;
            char* text = nullptr;
            if (!written.SaveToString(text))
                return false;
            CXmlDataObject read("Root", CXmlBaseDataObject::AttributesLayout);
            // The result is kept until the text is freed, as SaveToString hands over an array that
            // has to go through delete[] whether or not loading worked.
            const bool loaded = read.LoadFromString(text, -1);
            delete[] text;
            return loaded && to.DeSerializeFrom(read);
        };
        for (const Transfer& transfer : {throughMemory, throughXml})
        {
            CSkinModel source(nullptr, nullptr, nullptr, nullptr);
            Change(Fill(source));
            CSkinModel target(nullptr, nullptr, nullptr, nullptr);
            const CValues restored = Fill(target);
            ASSERT_TRUE(transfer(source, target));
            ExpectChanged(restored);
        }
    }

    // Both streams give false, since neither holds a state, but the model differs afterwards: the
    // plain stream puts values back to their defaults, such as gain from 8 to 5, while the
    // incremental one leaves them as they were. False therefore does not mean that nothing
    // changed.
    TEST_F(SkinModelStateFixture, StreamWithoutStateResetsOrKeepsByIncrementalFlag)
    {
        for (const bool incremental : {false, true})
        {
            SCOPED_TRACE(incremental);
            CSkinModel model(nullptr, nullptr, nullptr, nullptr);
            const CValues values = Fill(model);
            Change(values);
            Pellam::Serialization::CMemDataObject empty;
            if (incremental)
            {
                const MemDataTest::CIncrementalView view(empty);
                EXPECT_FALSE(model.DeSerializeFrom(view));
                ExpectChanged(values);
            }
            else
            {
                EXPECT_FALSE(model.DeSerializeFrom(empty));
                EXPECT_EQ(values.m_Gain->GetValue(), 5.0);
                EXPECT_STREQ(values.m_Label->GetValue(), "start");
                EXPECT_EQ(values.m_Curve->GetValue().Evaluate(0.5), 1.0);
            }
        }
    }

    // Links stay paused while values arrive, so they cannot pass on a half-loaded state. The proxy
    // is refreshed after the values and before the links start again, so these start from current
    // data.
    TEST_F(SkinModelStateFixture, LoadingIntoAnEnabledModelPausesLinksAndUpdatesProxiesAfter)
    {
        // Proxy and link are declared before the model, which refers to them without owning them,
        // so they are destroyed after it.
        SkinModelTestSupport::CJournalProxy proxy(m_Journal, "proxy");
        SkinModelTestSupport::CJournalLink link(m_Journal, "link");
        CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        const CValues values = Fill(model);
        ASSERT_TRUE(model.AddParam("p", static_cast<DM::ICaptureParamProxy*>(&proxy), nullptr, 0));
        model.AddLink(&link, 0);
        model.SetEnabled(true);
        SkinModelTestSupport::CJournalCommand gain(m_Journal, "gain");
        values.m_Gain->GetValueChangedEvent().AddListener(gain);

        Pellam::Serialization::CMemDataObject data;
        {
            CSkinModel other(nullptr, nullptr, nullptr, nullptr);
            Change(Fill(other));
            ASSERT_TRUE(other.SerializeTo(data));
        }
        // Drops whatever enabling this model and destroying the other one wrote, so only the load
        // is compared.
        m_Journal.clear();
        ASSERT_TRUE(model.DeSerializeFrom(data));
        const Journal expected = {"link.pause", "gain", "proxy.update", "link.start"};
        Journal seen;
        // Disconnect entries of the collection are left out, as this test only fixes the order of
        // link, value and proxy.
        for (const std::string& entry : m_Journal)
            if (entry != "list.disconnect")
                seen.push_back(entry);
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(model.IsEnabled());
        // Must come before Clear, after which values.m_Gain is no longer valid.
        values.m_Gain->GetValueChangedEvent().RemoveListener(gain);
        model.Clear();
    }

    TEST_F(SkinModelStateFixture, EmptyModelWritesAStateWithoutValues)
    {
        CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        Pellam::Serialization::CMemDataObject data;
        ASSERT_TRUE(model.SerializeTo(data));
        Pellam::AppEngine::CModelState state;
        // An empty state is still written under 'state', so a reader can tell an empty model from
        // a stream without any state.
        ASSERT_TRUE(data.ReadObject("state", state));
        EXPECT_TRUE(state.m_params.empty());
        EXPECT_TRUE(state.m_strings.empty());
        EXPECT_TRUE(state.m_curves.empty());
        EXPECT_TRUE(state.m_properties.empty());
        EXPECT_TRUE(state.m_collectionCounts.empty());
        EXPECT_TRUE(state.m_groups.empty());
    }
} // namespace SkinModelExposureTest
