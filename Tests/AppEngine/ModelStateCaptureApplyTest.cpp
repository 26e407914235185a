// Moving values between a model state and live model objects: capture, apply, defaults of full states, the
// persistence policy, collections, nested groups, metadata items and property initialisers.

#include "AppEngine/ModelStateTestSupport.h"

#include "Pellam/AppEngine/CMetadataItemPersistentProxy.h"
#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace ModelStateCaptureApplyTest
{
    using namespace ModelStateTestSupport;
    using Pellam::AppEngine::CMetadataItemPersistentProxy;
    using Pellam::Math::CConstantBinaryFunction;
    using Pellam::Math::CConstantFunction;

    double CurveLevel(const Pellam::DataModel::Objects::CCaptureCurve& curve)
    {
        return curve.GetValue().Evaluate(0.0);
    }

    double SurfaceLevel(const Pellam::DataModel::Objects::CCaptureSurface& surface)
    {
        return surface.GetValue().Evaluate(0.0, 0.0);
    }

    std::int32_t PropertyLevel(const Pellam::DataModel::Objects::CCaptureCustomProperty& property)
    {
        const CLevelValue* level = AsLevel(&property.GetValue());
        return level != nullptr ? level->m_Level : -1;
    }

    class CLogListener : public Pellam::Core::ICommand
    {
    public:
        CLogListener(std::vector<std::string>& log, const char* entry) : m_Log(log), m_Entry(entry) {}
        void Execute() override { m_Log.push_back(m_Entry); }

    private:
        std::vector<std::string>& m_Log;
        std::string m_Entry;
    };

    class ModelStateCaptureApply : public ::testing::Test
    {
    protected:
        void SetUp() override { RegisterLevelValue(); }
    };

    // ---- Round trip of every kind.

    TEST_F(ModelStateCaptureApply, CapturedValuesWrittenToXmlAndReadBackRestoreEveryObject)
    {
        CModel model;
        CTestMetadata gainMetadata;
        gainMetadata.AddParam("locked", 0.0);
        auto& gain = model.AddParam("gain", 0.5, 0.0, &gainMetadata);
        auto& label = model.AddString("label", "Low");
        auto& eq = model.AddCurve("eq", 2.0);
        auto& map = model.AddSurface("map", 3.0);
        auto& sample = model.AddProperty("sample", 4);
        auto& bands = model.AddCollection("bands", 3);
        CModel& band = model.AddGroup("band1");
        auto& freq = band.AddParam("freq", 40.0);

        CModelState captured;
        captured.Capture(model.Objects(), nullptr, false);
        EXPECT_EQ(NamesOf(captured.m_params), std::vector<std::string>{"gain"});
        EXPECT_EQ(NamesOf(captured.m_collectionCounts), std::vector<std::string>{"bands.count"});
        EXPECT_EQ(NamesOf(captured.m_groups), std::vector<std::string>{"band1"});
        // The parameter with persistent metadata gives both a value and a metadata element.
        ASSERT_EQ(NamesOf(captured.m_meta), std::vector<std::string>{"gain.meta"});
        EXPECT_EQ(NamesOf(captured.m_meta.front().m_value.m_params), std::vector<std::string>{"locked"});
        // Curves and surfaces are clones, not the live objects.
        EXPECT_NE(captured.m_curves.front().GetObject(), &eq.GetValue());

        const std::string text = ToXml(captured);
        CModelState restored;
        ASSERT_TRUE(FromXml(text, restored));

        gain.SetValue(-7.0);
        MetadataOf(gain.GetInfo()).SetParamValue("locked", 1.0);
        label.SetValue("High");
        eq.SetValue(CConstantFunction(-1.0));
        map.SetValue(CConstantBinaryFunction(-1.0));
        sample.SetValue(CLevelValue(-1));
        bands.SetCount(1);
        freq.SetValue(-40.0);

        restored.Apply(model.Objects());
        EXPECT_EQ(gain.GetValue(), 0.5);
        EXPECT_EQ(MetadataOf(gain.GetInfo()).ParamValue("locked"), 0.0);
        EXPECT_STREQ(label.GetValue(), "Low");
        EXPECT_EQ(CurveLevel(eq), 2.0);
        EXPECT_EQ(SurfaceLevel(map), 3.0);
        EXPECT_EQ(PropertyLevel(sample), 4);
        EXPECT_EQ(bands.GetCount(), 3);
        EXPECT_EQ(freq.GetValue(), 40.0);
    }

    TEST_F(ModelStateCaptureApply, CaptureReplacesTheWholeContentAndTakesContextAndIncrementalFlag)
    {
        CModel model;
        model.AddParam("b", 1.0);
        model.AddParam("a", 2.0);
        model.AddString("c", "x");

        CModelState state;
        state.m_params.emplace_back("stale", 9.0);
        state.m_groups.emplace_back().m_name = "stale";
        state.m_context.SetValue("old", "1");
        const Pellam::Containers::CNamedAttributes undo = ContextOf("Undo");
        state.Capture(model.Objects(), &undo, true);

        EXPECT_EQ(NamesOf(state.m_params), (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(state.m_groups.empty());
        EXPECT_STREQ(state.m_context.GetValue("ApplicativeContext"), "Undo");
        EXPECT_EQ(state.m_context.GetValue("old"), nullptr);
        EXPECT_TRUE(state.m_bIncremental);
        EXPECT_FALSE(state.m_bPropertyValuesInitialized);

        // Captured again in the context it already holds: the context is kept, not emptied by the capture.
        state.Capture(model.Objects(), &state.m_context, false);
        EXPECT_STREQ(state.m_context.GetValue("ApplicativeContext"), "Undo");
        EXPECT_EQ(state.m_context.GetCount(), 1);

        state.Capture(model.Objects(), nullptr, false);
        EXPECT_EQ(state.m_context.GetCount(), 0);
        EXPECT_FALSE(state.m_bIncremental);
    }

    // ---- Defaults of a full state.

    TEST_F(ModelStateCaptureApply, AFullStateResetsWhatItDoesNotMentionAndAnIncrementalOneLeavesIt)
    {
        for (const bool incremental : {false, true})
        {
            SCOPED_TRACE(incremental ? "incremental" : "full");
            CModel source;
            source.AddParam("gain", 0.5);
            source.AddString("name", "stored");
            source.AddCurve("shape", 5.0);
            source.AddSurface("field", 6.0);
            source.AddProperty("slot", 7);

            // Mentioned objects: other values and defaults; each must change once, straight to the stored value.
            CModel target;
            std::vector<std::string> changes;
            CLogListener gainChanged(changes, "gain");
            CLogListener nameChanged(changes, "name");
            CLogListener shapeChanged(changes, "shape");
            CLogListener fieldChanged(changes, "field");
            CLogListener slotChanged(changes, "slot");
            auto& gain = target.AddParam("gain", 0.0, -1.0);
            gain.GetValueChangedEvent().AddListener(gainChanged);
            auto& name = target.AddString("name", "live", "default name");
            name.GetValueChangedEvent().AddListener(nameChanged);
            auto& shape = target.AddCurve("shape", 0.0, -1.0);
            shape.GetValueChangedEvent().AddListener(shapeChanged);
            auto& field = target.AddSurface("field", 0.0, -1.0);
            field.GetValueChangedEvent().AddListener(fieldChanged);
            auto& slot = target.AddProperty("slot", 0, -1);
            slot.GetValueChangedEvent().AddListener(slotChanged);

            // Unmentioned ones.
            auto& level = target.AddParam("level", 6.0, 1.5);
            auto& label = target.AddString("label", "changed", "default text");
            auto& eq = target.AddCurve("eq", 2.0, 0.25);
            auto& map = target.AddSurface("map", 3.0, 0.75);
            auto& sample = target.AddProperty("sample", 4, 9);
            // Named like a count element: protected by it, as the name is removed whole.
            auto& counted = target.AddParam("bands.count", 8.0, 0.0);
            auto& bands = target.AddCollection("bands", 2);

            CModelState state;
            state.Capture(source.Objects(), nullptr, incremental);
            state.m_collectionCounts.emplace_back("bands.count", 2);
            state.Apply(target.Objects());

            EXPECT_EQ(gain.GetValue(), 0.5);
            EXPECT_STREQ(name.GetValue(), "stored");
            EXPECT_EQ(CurveLevel(shape), 5.0);
            EXPECT_EQ(SurfaceLevel(field), 6.0);
            EXPECT_EQ(PropertyLevel(slot), 7);
            std::sort(changes.begin(), changes.end());
            EXPECT_EQ(changes, (std::vector<std::string>{"field", "gain", "name", "shape", "slot"}));

            EXPECT_EQ(counted.GetValue(), 8.0);
            EXPECT_EQ(bands.m_SetCalls, 0);
            if (incremental)
            {
                EXPECT_EQ(level.GetValue(), 6.0);
                EXPECT_STREQ(label.GetValue(), "changed");
                EXPECT_EQ(CurveLevel(eq), 2.0);
                EXPECT_EQ(SurfaceLevel(map), 3.0);
                EXPECT_EQ(PropertyLevel(sample), 4);
            }
            else
            {
                EXPECT_EQ(level.GetValue(), 1.5);
                EXPECT_STREQ(label.GetValue(), "default text");
                EXPECT_EQ(CurveLevel(eq), 0.25);
                EXPECT_EQ(SurfaceLevel(map), 0.75);
                EXPECT_EQ(PropertyLevel(sample), 9);
            }
        }
    }

    // ---- The persistence policy.

    struct CPolicyCase
    {
        const char* m_Name;
        double m_Persistent;       // < 0: no "persistent" item
        const char* m_Contexts;    // "persistence_context", or null
        double m_Locked;           // < 0: no "locked" item
        const char* m_Applicative; // the applicative context, or null
        bool m_Captured;
        bool m_LoadedOnFullApply;

        friend void PrintTo(const CPolicyCase& c, std::ostream* out) { *out << c.m_Name; }
    };

    class ModelStatePolicy : public ModelStateCaptureApply, public ::testing::WithParamInterface<CPolicyCase>
    {};

    TEST_P(ModelStatePolicy, WhatThePolicyExcludesIsNeitherCapturedNorLoadedNorReset)
    {
        const CPolicyCase& c = GetParam();
        CTestMetadata metadata;
        if (c.m_Persistent >= 0.0)
            metadata.AddParam("persistent", c.m_Persistent, false);
        if (c.m_Contexts != nullptr)
            metadata.AddString("persistence_context", c.m_Contexts, false);
        if (c.m_Locked >= 0.0)
            metadata.AddParam("locked", c.m_Locked, false);
        Pellam::Containers::CNamedAttributes context;
        if (c.m_Applicative != nullptr)
            context.SetValue("ApplicativeContext", c.m_Applicative);

        CModel model;
        auto& watched = model.AddParam("watched", 5.0, 1.0, &metadata);
        model.AddParam("plain", 2.0);

        CModelState state;
        state.Capture(model.Objects(), &context, false);
        EXPECT_EQ(Find(state.m_params, "watched") != nullptr, c.m_Captured);

        // Whether captured or not, a full apply of a state that holds 3 either loads it or leaves the object alone
        // (it is then not reset to its default of 1 either).
        state.m_params.remove_if([](const auto& element) { return std::strcmp(element.GetName(), "watched") == 0; });
        state.m_params.emplace_back("watched", 3.0);
        state.SortByName();
        state.Apply(model.Objects());
        EXPECT_EQ(watched.GetValue(), c.m_LoadedOnFullApply ? 3.0 : 5.0);

        // A full state without the object: reset only when loadable.
        watched.SetValue(5.0);
        CModelState without;
        without.m_context = context;
        without.Apply(model.Objects());
        EXPECT_EQ(watched.GetValue(), c.m_LoadedOnFullApply ? 1.0 : 5.0);
    }

    INSTANTIATE_TEST_SUITE_P(
        Cases, ModelStatePolicy,
        ::testing::Values(CPolicyCase{"NoMetadataEntries", -1.0, nullptr, -1.0, "Preset", true, true},
                          CPolicyCase{"NotPersistent", 0.0, nullptr, -1.0, "Preset", false, false},
                          CPolicyCase{"NotPersistentWithoutContext", 0.0, nullptr, -1.0, nullptr, false, false},
                          CPolicyCase{"Persistent", 1.0, nullptr, -1.0, "Preset", true, true},
                          CPolicyCase{"OtherContextOnly", -1.0, "Undo", -1.0, "Preset", false, false},
                          CPolicyCase{"ContextListed", -1.0, "Undo;Preset", -1.0, "Preset", true, true},
                          CPolicyCase{"LockedInPreset", -1.0, nullptr, 1.0, "Preset", true, false},
                          CPolicyCase{"LockedInUndo", -1.0, nullptr, 1.0, "Undo", true, true}),
        [](const auto& info) { return std::string(info.param.m_Name); });

    // ---- Collections.

    TEST_F(ModelStateCaptureApply, ACollectionIsResizedBeforeAnyValueIsAppliedAndOnlyWhenItsCountDiffers)
    {
        std::vector<std::string> log;
        CLogListener itemChanged(log, "item");
        CModel model;
        auto& items = model.AddCollection("items", 2);
        items.m_Log = &log;
        auto& same = model.AddCollection("same", 5);
        CModel& group = model.AddGroup("items.0");
        auto& item = group.AddParam("value", 1.0);
        item.GetValueChangedEvent().AddListener(itemChanged);
        auto& top = model.AddParam("top", 1.0);
        top.GetValueChangedEvent().AddListener(itemChanged);

        CModelState state;
        state.m_collectionCounts.emplace_back("items.count", 4);
        state.m_collectionCounts.emplace_back("same.count", 5);
        state.m_params.emplace_back("top", 2.0);
        state.m_groups.emplace_back().m_name = "items.0";
        state.m_groups.back().m_value.m_params.emplace_back("value", 2.0);
        state.m_bIncremental = true;
        state.Apply(model.Objects());

        EXPECT_EQ(items.GetCount(), 4);
        EXPECT_EQ(same.m_SetCalls, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"count", "item", "item"}));
    }

    TEST_F(ModelStateCaptureApply, CountNamesShorterThanTheEndingAreLookedUpUnderTheEmptyName)
    {
        CModel model;
        auto& unnamed = model.AddCollection("", 1);
        CModelState state;
        state.m_collectionCounts.emplace_back("abc", 3);
        state.m_bIncremental = true;
        state.Apply(model.Objects());
        EXPECT_EQ(unnamed.GetCount(), 3);
    }

    // ---- Groups.

    TEST_F(ModelStateCaptureApply, GroupsNestedThreeDeepAreCapturedAndAppliedToTheInnermostValue)
    {
        CModel model;
        CModel& outer = model.AddGroup("outer");
        CModel& middle = outer.AddGroup("middle");
        CModel& inner = middle.AddGroup("inner");
        auto& deep = inner.AddParam("deep", 7.0);
        auto& label = inner.AddString("label", "kept", "default");

        CModelState state;
        state.Capture(model.Objects(), nullptr, false);
        ASSERT_EQ(NamesOf(state.m_groups), std::vector<std::string>{"outer"});
        const CModelState& middleState = state.m_groups.front().m_value;
        ASSERT_EQ(NamesOf(middleState.m_groups), std::vector<std::string>{"middle"});
        const CModelState& innerState = middleState.m_groups.front().m_value;
        ASSERT_EQ(NamesOf(innerState.m_groups), std::vector<std::string>{"inner"});
        EXPECT_EQ(NamesOf(innerState.m_groups.front().m_value.m_params), std::vector<std::string>{"deep"});

        CModelState restored;
        ASSERT_TRUE(FromXml(ToXml(state), restored));
        deep.SetValue(-7.0);
        label.SetValue("changed");
        restored.Apply(model.Objects());
        EXPECT_EQ(deep.GetValue(), 7.0);
        EXPECT_STREQ(label.GetValue(), "kept");
    }

    TEST_F(ModelStateCaptureApply, AGroupThatThePolicyExcludesIsNeitherCapturedNorApplied)
    {
        CTestMetadata notPersistent;
        notPersistent.AddParam("persistent", 0.0, false);
        CModel model;
        CModel& group = model.AddGroup("group");
        auto& inside = group.AddParam("inside", 1.0);
        // The group's own description carries the metadata.
        auto* exposed = model.Objects().GetObject("group");
        auto* groupObject = static_cast<Pellam::DataModel::IObjectsGroup*>(
            exposed->GetInterface(Pellam::Runtime::TTypeInfo<Pellam::DataModel::IObjectsGroup>::s_TypeID));
        groupObject->GetInfo().SetMetadata(&notPersistent);

        CModelState state;
        state.Capture(model.Objects(), nullptr, false);
        EXPECT_TRUE(state.m_groups.empty());

        state.m_groups.emplace_back().m_name = "group";
        state.m_groups.back().m_value.m_params.emplace_back("inside", 9.0);
        state.Apply(model.Objects());
        EXPECT_EQ(inside.GetValue(), 1.0);
    }

    // ---- Metadata items.

    TEST_F(ModelStateCaptureApply, MetadataWithoutAnItemToSaveGivesNoMetadataElement)
    {
        CTestMetadata readOnly;
        readOnly.AddParam("persistent", 1.0, false).AddString("persistence_context", "Preset", false);
        CModel model;
        model.AddParam("gain", 1.0, 0.0, &readOnly);

        CModelState state;
        state.Capture(model.Objects(), nullptr, false);
        EXPECT_EQ(NamesOf(state.m_params), std::vector<std::string>{"gain"});
        EXPECT_TRUE(state.m_meta.empty());
    }

    TEST_F(ModelStateCaptureApply, TheLockedItemTravelsOnlyOutsideItsLockContext)
    {
        for (const char* applicative : {"Preset", "Undo"})
        {
            SCOPED_TRACE(applicative);
            const bool travels = std::strcmp(applicative, "Undo") == 0;
            CTestMetadata metadata;
            metadata.AddParam("locked", 1.0).AddParam("max_slope", 2.0);
            CModel model;
            auto& gain = model.AddParam("gain", 1.0, 0.0, &metadata);
            const Pellam::Containers::CNamedAttributes context = ContextOf(applicative);

            CModelState state;
            state.Capture(model.Objects(), &context, false);
            ASSERT_EQ(NamesOf(state.m_meta), std::vector<std::string>{"gain.meta"});
            const CModelState& items = state.m_meta.front().m_value;
            EXPECT_EQ(Find(items.m_params, "locked") != nullptr, travels);
            EXPECT_NE(Find(items.m_params, "max_slope"), nullptr);

            CModelState restored;
            ASSERT_TRUE(FromXml(ToXml(state), restored, false, &context));
            MetadataOf(gain.GetInfo()).SetParamValue("locked", 0.0);
            MetadataOf(gain.GetInfo()).SetParamValue("max_slope", 5.0);
            restored.Apply(model.Objects());
            EXPECT_EQ(MetadataOf(gain.GetInfo()).ParamValue("max_slope"), 2.0);
            // Outside its travels "locked" is not loaded, nor reset by the full metadata state.
            EXPECT_EQ(MetadataOf(gain.GetInfo()).ParamValue("locked"), travels ? 1.0 : 0.0);
        }
    }

    TEST_F(ModelStateCaptureApply, EveryObjectAMetadataProxyWasGivenGoesBackToTheMetadata)
    {
        CTestMetadata metadata;
        metadata.AddParam("locked", 0.0)
            .AddParam("max_slope", 1.0)
            .AddString("note", "n")
            .AddParam("fixed", 1.0, false);
        CModel model;
        auto& gain = model.AddParam("gain", 1.0, 0.0, &metadata);
        const auto counts = MetadataOf(gain.GetInfo()).m_Counts;

        CModelState state;
        state.Capture(model.Objects(), nullptr, false);
        EXPECT_GT(counts->m_HandedOut, 0);
        EXPECT_EQ(counts->m_HandedBack, counts->m_HandedOut);
        ASSERT_EQ(state.m_meta.size(), 1u);
        EXPECT_EQ(NamesOf(state.m_meta.front().m_value.m_params), (std::vector<std::string>{"locked", "max_slope"}));
        EXPECT_EQ(NamesOf(state.m_meta.front().m_value.m_strings), std::vector<std::string>{"note"});

        state.Apply(model.Objects());
        EXPECT_EQ(counts->m_HandedBack, counts->m_HandedOut);
    }

    TEST_F(ModelStateCaptureApply, AProxyAsksTheMetadataOncePerInterfaceAndNeverForANullOrEmptyOne)
    {
        CTestMetadata metadata;
        metadata.AddParam("locked", 0.0);
        const char* captureParam = Pellam::Runtime::TTypeInfo<Pellam::DataModel::ICaptureParam>::s_TypeID;
        const char* collection = Pellam::Runtime::TTypeInfo<Pellam::DataModel::ICollection>::s_TypeID;
        {
            CMetadataItemPersistentProxy proxy(metadata, "locked");
            void* first = proxy.GetInterface(captureParam);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(proxy.GetInterface(captureParam), first);
            EXPECT_EQ(static_cast<const CMetadataItemPersistentProxy&>(proxy).GetInterface(captureParam), first);
            // Refusals are remembered too.
            EXPECT_EQ(proxy.GetInterface(collection), nullptr);
            EXPECT_EQ(proxy.GetInterface(collection), nullptr);
            EXPECT_EQ(proxy.GetInterface(nullptr), nullptr);
            EXPECT_EQ(proxy.GetInterface(""), nullptr);
            EXPECT_EQ(metadata.m_Counts->m_Requests.size(), 2u);
            EXPECT_EQ(static_cast<Pellam::DataModel::ICaptureParam*>(first)->GetValue(), 0.0);
        }
        EXPECT_EQ(metadata.m_Counts->m_HandedBack, 1);
    }

    TEST_F(ModelStateCaptureApply, CollectingMetadataAddsOwnedProxiesForTheQualifyingItemsOnly)
    {
        CTestMetadata metadata;
        metadata.AddParam("locked", 0.0).AddParam("fixed", 1.0, false).AddString("note", "n");
        const auto& policy = Pellam::DataModel::CDataModelPersistencyPolicy::GetInstance();

        Pellam::Runtime::CDynamicObjectsDictionary saved;
        EXPECT_TRUE(Pellam::AppEngine::CollectMetadataToSave(metadata, saved, nullptr, policy));
        EXPECT_NE(saved.GetObject("locked"), nullptr);
        EXPECT_NE(saved.GetObject("note"), nullptr);
        EXPECT_EQ(saved.GetObject("fixed"), nullptr);

        const Pellam::Containers::CNamedAttributes preset = ContextOf("Preset");
        Pellam::Runtime::CDynamicObjectsDictionary loaded;
        EXPECT_TRUE(Pellam::AppEngine::CollectMetadataToLoad(metadata, loaded, &preset, policy));
        EXPECT_EQ(loaded.GetObject("locked"), nullptr);
        EXPECT_NE(loaded.GetObject("note"), nullptr);

        CTestMetadata empty;
        Pellam::Runtime::CDynamicObjectsDictionary none;
        EXPECT_FALSE(Pellam::AppEngine::CollectMetadataToSave(empty, none, nullptr, policy));
        EXPECT_FALSE(Pellam::AppEngine::CollectMetadataToLoad(empty, none, nullptr, policy));
    }

    // ---- Property initialisers.

    TEST_F(ModelStateCaptureApply, StoredPropertyValuesAreInitialisedByTheFirstApplyOnly)
    {
        CModel model;
        auto& sample = model.AddProperty("sample", 4);
        CModelState source;
        source.Capture(model.Objects(), nullptr, false);
        const std::string text = ToXml(source);

        CTestInitFactory factory;
        CModelState state(&factory);
        ASSERT_TRUE(FromXml(text, state));
        const int createdByRead = factory.m_Log->m_Created;
        EXPECT_FALSE(state.m_bPropertyValuesInitialized);

        sample.SetValue(CLevelValue(0));
        state.Apply(model.Objects());
        EXPECT_EQ(factory.m_Log->m_Created, createdByRead + 1);
        EXPECT_EQ(factory.m_Log->m_Connected, 1);
        EXPECT_EQ(factory.m_Log->m_Executed, 2); // once when read, once by the apply
        EXPECT_TRUE(state.m_bPropertyValuesInitialized);
        EXPECT_EQ(PropertyLevel(sample), 4);
        EXPECT_EQ(AsLevel(state.m_properties.front().GetObject())->m_Prepared, 2);

        state.Apply(model.Objects());
        EXPECT_EQ(factory.m_Log->m_Created, createdByRead + 1);
        EXPECT_EQ(factory.m_Log->m_Executed, 2);

        state.RenewPropertyInits();
        state.Apply(model.Objects());
        EXPECT_EQ(factory.m_Log->m_Connected, 2);
        EXPECT_EQ(factory.m_Log->m_Executed, 3);
        EXPECT_EQ(factory.m_Log->m_Live, 1);
    }

    TEST_F(ModelStateCaptureApply, CapturedPropertiesHoldInitialisersConnectedToTheirDescriptions)
    {
        CModel model;
        auto& sample = model.AddProperty("sample", 4);
        CTestInitFactory factory;
        CModelState state(&factory);
        state.Capture(model.Objects(), nullptr, false);
        ASSERT_EQ(state.m_properties.size(), 1u);
        const auto* init = dynamic_cast<const CTestInit*>(state.m_properties.front().GetInit());
        ASSERT_NE(init, nullptr);
        EXPECT_EQ(init->m_Info, &sample.GetInfo());
        EXPECT_TRUE(state.m_bPropertyValuesInitialized);
        // Nothing is executed: the next apply finds the values ready.
        state.Apply(model.Objects());
        EXPECT_EQ(factory.m_Log->m_Executed, 0);
    }

    TEST_F(ModelStateCaptureApply, ANullStoredPropertyIsInitialisedButNotApplied)
    {
        CModel model;
        auto& sample = model.AddProperty("sample", 4);
        CTestInitFactory factory;
        CModelState state(&factory);
        state.m_properties.emplace_back("sample", nullptr);
        state.m_bIncremental = true;
        state.Apply(model.Objects());
        EXPECT_EQ(factory.m_Log->m_ExecutedOnNull, 1);
        EXPECT_EQ(PropertyLevel(sample), 4);
    }

    // ---- A dictionary that cannot be walked.

    class CUnwalkableDictionary : public Pellam::Runtime::IConstDynamicObjectsDictionary
    {
    public:
        Pellam::Runtime::IDynamicObject* GetObject(const char*) const override { return nullptr; }
        Pellam::Containers::IIterator<Pellam::Runtime::IDynamicObject*>* CreateIterator() const override
        {
            return nullptr;
        }
        Pellam::Containers::IConstIterator<Pellam::Runtime::IDynamicObject*>* CreateConstIterator() const override
        {
            return nullptr;
        }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
        EntryEvent& GetObjectAddedEvent() override { return m_Event; }
        EntryEvent& GetObjectRemovedEvent() override { return m_Event; }

    private:
        Pellam::Core::TArgEventProvider<Entry&> m_Event;
    };

    TEST_F(ModelStateCaptureApply, ADictionaryWithoutIteratorsGivesAnEmptyStateAndAnApplyThatResetsNothing)
    {
        CTestInitFactory factory;
        CModelState state(&factory);
        state.m_params.emplace_back("stale", 1.0);
        const Pellam::Containers::CNamedAttributes preset = ContextOf("Preset");
        const CUnwalkableDictionary dictionary;
        state.Capture(dictionary, &preset, true);
        EXPECT_TRUE(state.m_params.empty());
        EXPECT_STREQ(state.m_context.GetValue("ApplicativeContext"), "Preset");
        EXPECT_TRUE(state.m_bIncremental);
        EXPECT_TRUE(state.m_bPropertyValuesInitialized);

        state.m_bIncremental = false;
        state.m_params.emplace_back("missing", 1.0);
        state.Apply(dictionary);
    }
} // namespace ModelStateCaptureApplyTest
