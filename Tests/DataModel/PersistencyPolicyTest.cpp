/*
 * Checks which objects and metadata entries a persistency policy lets through on saving and
 * loading, depending on the applicative context. Small filler functions put lock and persistence
 * entries into a metadata container, an object description is built on it, and the policy is asked
 * with a matching context or with none. Further tests cover absent descriptions, entries that
 * change after the description was built, and the matching of context lists on its own. Metadata
 * must outlive the description that points to it.
 */
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PersistencyPolicyTest
{
    using Pellam::Containers::CNamedAttributes;
    using Pellam::DataModel::CDataModelPersistencyPolicy;
    using Pellam::DataModel::CObjectInfo;
    using Pellam::DataModel::IDataModelPersistencyPolicy;
    using Pellam::DataModel::Objects::CMTSharedMetadata;
    using Pellam::DataModel::Objects::CParamInfo;
    using Fill = std::function<void(CMTSharedMetadata&)>;

    // A context without the attribute stands apart from no context at all.
    constexpr const char* kNoContext = nullptr;
    constexpr const char* kContextWithoutAttribute = "";

    // Returns null for kNoContext, so callers pass context.get() on and the policy itself meets
    // the null pointer.
    std::unique_ptr<CNamedAttributes> MakeContext(const char* applicative)
    {
        if (applicative == kNoContext)
            return nullptr;
        auto context = std::make_unique<CNamedAttributes>();
        // The other branch stores "Preset" under a different name, so a policy that looked at
        // values without checking the attribute's name would be caught.
        if (*applicative != '\0')
            context->SetValue("ApplicativeContext", applicative);
        else
            context->SetValue("Other", "Preset");
        return context;
    }

    // A "persistent" or "locked" entry of any value, which the standard adding functions cannot give.
    Fill ParamEntry(const char* entry, double value)
    {
        // The lambda keeps the pointer, not the text, so the entry name must live until the filler
        // runs; the string literals passed in the table do.
        return [entry, value](CMTSharedMetadata& metadata) {
            metadata.AddConstParam(entry, CParamInfo(2, 0.0, 1.0, value, entry));
        };
    }

    // Runs two fillers on the same metadata, in the order given. Both are copied into the result,
    // so temporaries passed at the call may end before it is used.
    Fill Both(Fill first, Fill second)
    {
        return [first, second](CMTSharedMetadata& metadata) {
            first(metadata);
            second(metadata);
        };
    }

    // A filler takes the metadata alone, while the adding function also accepts a flag. The lambda
    // leaves that flag at its default, which adds a lock that is on.
    const Fill kLocked = [](CMTSharedMetadata& m) { Pellam::DataModel::AddLockedMetadata(m); };
    Fill LockContext(const char* list)
    {
        // Without this entry a default list applies, which the table shows to match "Preset" but
        // not "Undo".
        return [list](CMTSharedMetadata& m) { Pellam::DataModel::AddLockContextMetadata(m, list); };
    }
    Fill PersistenceContext(const char* list)
    {
        return [list](CMTSharedMetadata& m) { Pellam::DataModel::AddPersistenceContextMetadata(m, list); };
    }
    Fill Persistent(bool persistent)
    {
        return [persistent](CMTSharedMetadata& m) { Pellam::DataModel::AddPersistentMetadata(m, persistent); };
    }

    // One row of the table: fill prepares the metadata, context goes to MakeContext, and the three
    // flags are the expected answers.
    struct CDecisionCase
    {
        const char* label;
        Fill fill;
        const char* context;
        bool shouldSave;
        // A lock stops loading but not saving, so this can be false while shouldSave is true.
        // Refused persistence clears both.
        bool shouldLoad;
        // Whether the object's "locked" item itself is written and read.
        bool lockedItemPasses;
    };

    // Persistence is decided first and a lock then narrows loading. With "-Preset" as lock list, a
    // locked object loads under "Preset" but not under "Undo", and is saved under both. Having no
    // context disables the context lists, yet an entry that says not persistent still refuses.
    TEST(PersistencyPolicyTest, DecisionTable)
    {
        // The locked item depends on the lock list alone, not on whether the object is locked:
        // with no entries at all it is held back under "Preset" and passes under "Undo". Values of
        // 0.5 differ by entry: "locked" at 0.5 does not lock, while "persistent" at 0.5 still
        // persists.
        const std::vector<CDecisionCase> cases = {
            {"locked, default lock list, Preset", kLocked, "Preset", true, false, false},
            {"locked, default lock list, Undo", kLocked, "Undo", true, true, true},
            {"locked, default lock list, no context", kLocked, kNoContext, true, true, true},
            {"locked, default lock list, context without the attribute", kLocked, kContextWithoutAttribute, true, true,
             true},
            {"locked, -Preset, Preset", Both(kLocked, LockContext("-Preset")), "Preset", true, true, true},
            {"locked, -Preset, Undo", Both(kLocked, LockContext("-Preset")), "Undo", true, false, false},
            {"locked, +Undo;Preset, Preset", Both(kLocked, LockContext("+Undo;Preset")), "Preset", true, false, false},
            {"locked, +Undo;Preset, Undo", Both(kLocked, LockContext("+Undo;Preset")), "Undo", true, false, false},
            {"locked, +Undo;Preset, Export", Both(kLocked, LockContext("+Undo;Preset")), "Export", true, true, true},
            {"locked, empty lock list, Preset", Both(kLocked, LockContext("")), "Preset", true, true, true},
            {"locked, lock list Preset, context Pre", Both(kLocked, LockContext("Preset")), "Pre", true, true, true},
            {"locked 0.5", ParamEntry("locked", 0.5), "Preset", true, true, false},
            {"locked 0", ParamEntry("locked", 0.0), "Preset", true, true, false},
            {"persistence context Preset, Undo", PersistenceContext("Preset"), "Undo", false, false, true},
            {"persistence context Preset, Preset", PersistenceContext("Preset"), "Preset", true, true, false},
            {"persistence context Preset, no context", PersistenceContext("Preset"), kNoContext, true, true, true},
            {"persistence context Preset, context Pre", PersistenceContext("Preset"), "Pre", false, false, true},
            {"persistence context -Undo, Export", PersistenceContext("-Undo"), "Export", true, true, true},
            {"persistence context -Undo, Undo", PersistenceContext("-Undo"), "Undo", false, false, true},
            {"persistence context refuses, locked too", Both(PersistenceContext("Undo"), kLocked), "Preset", false,
             false, false},
            {"not persistent, Preset", Persistent(false), "Preset", false, false, false},
            {"not persistent, no context", Persistent(false), kNoContext, false, false, true},
            {"persistent, Preset", Persistent(true), "Preset", true, true, false},
            {"persistent 0.5", ParamEntry("persistent", 0.5), "Export", true, true, true},
            {"no entries, Preset", [](CMTSharedMetadata&) {}, "Preset", true, true, false},
            {"no entries, Undo", [](CMTSharedMetadata&) {}, "Undo", true, true, true},
        };

        // One instance answers for all rows, so no decision may depend on the row before.
        const IDataModelPersistencyPolicy& policy = CDataModelPersistencyPolicy::GetInstance();
        for (const CDecisionCase& testCase : cases)
        {
            SCOPED_TRACE(testCase.label);
            // Fresh metadata for each row keeps entries from leaking into the next. It is declared
            // before the description, which receives its address.
            CMTSharedMetadata metadata;
            testCase.fill(metadata);
            const CObjectInfo info("Object", "", &metadata);
            const std::unique_ptr<CNamedAttributes> context = MakeContext(testCase.context);

            EXPECT_EQ(policy.ShouldSave(context.get(), &info), testCase.shouldSave);
            EXPECT_EQ(policy.ShouldLoad(context.get(), &info), testCase.shouldLoad);
            // Items are judged from the metadata directly, without the description, and saving and
            // loading must agree.
            EXPECT_EQ(policy.ShouldSaveMetadataItem(context.get(), metadata, "locked"), testCase.lockedItemPasses);
            EXPECT_EQ(policy.ShouldLoadMetadataItem(context.get(), metadata, "locked"), testCase.lockedItemPasses);
            // Only "locked" is ever held back, and only by its exact name.
            EXPECT_TRUE(policy.ShouldSaveMetadataItem(context.get(), metadata, "persistent"));
            EXPECT_TRUE(policy.ShouldLoadMetadataItem(context.get(), metadata, "Locked"));
        }
    }

    // Entries can only restrict. With no description, or one without metadata, there is nothing to
    // refuse by, so even the "Preset" context passes.
    TEST(PersistencyPolicyTest, MissingDescriptionOrMetadataPassesEverything)
    {
        const IDataModelPersistencyPolicy& policy = CDataModelPersistencyPolicy::GetInstance();
        const std::unique_ptr<CNamedAttributes> context = MakeContext("Preset");
        const CObjectInfo bare("Object", "", nullptr);
        // The element type is spelled out because nullptr and the context pointer would not deduce
        // to one type.
        for (const CNamedAttributes* c : std::vector<const CNamedAttributes*>{nullptr, context.get()})
        {
            EXPECT_TRUE(policy.ShouldSave(c, nullptr));
            EXPECT_TRUE(policy.ShouldLoad(c, nullptr));
            EXPECT_TRUE(policy.ShouldSave(c, &bare));
            EXPECT_TRUE(policy.ShouldLoad(c, &bare));
        }
        CMTSharedMetadata empty;
        // A null item name matches no held-back entry and passes like any other name.
        EXPECT_TRUE(policy.ShouldSaveMetadataItem(nullptr, empty, nullptr));
    }

    // The decisions follow the entries' current values, so a lock switched after the description was built
    // counts at once.
    TEST(PersistencyPolicyTest, ReadsTheEntriesCurrentValues)
    {
        CMTSharedMetadata metadata;
        // The entry exists but is off, so the lock can later be switched by its value without
        // adding anything to the metadata.
        Pellam::DataModel::AddLockedMetadata(metadata, false);
        const CObjectInfo info("Object", "", &metadata);
        const std::unique_ptr<CNamedAttributes> context = MakeContext("Preset");
        const IDataModelPersistencyPolicy& policy = CDataModelPersistencyPolicy::GetInstance();
        EXPECT_TRUE(policy.ShouldLoad(context.get(), &info));

        // The caller owns the returned object, hence the unique_ptr. It gives access to the entry
        // itself: the value set through it is what the policy reads next.
        std::unique_ptr<Pellam::DataModel::ICaptureParam> locked(
            Pellam::DataModel::GetLockedMetadata(info.GetMetadata()));
        ASSERT_NE(locked, nullptr);
        locked->SetValue(1.0);
        // No lock list was added, so the default one applies and matches "Preset". Saving stays
        // allowed, as a lock affects loading alone.
        EXPECT_FALSE(policy.ShouldLoad(context.get(), &info));
        EXPECT_TRUE(policy.ShouldSave(context.get(), &info));
    }

    struct CListCase
    {
        const char* applicative;
        const char* list;
        bool matches;
    };

    // Items are separated by semicolons and compared whole, with case. A leading plus changes
    // nothing; a leading minus turns the answer round: "-Undo;Preset" matches "Export" and refuses
    // "Undo".
    TEST(PersistencyPolicyTest, ContextListsMatchWholeItemsOnly)
    {
        // A lone "+" lists nothing and so matches nothing, while a lone "-" excludes nothing and
        // so matches "Preset". The sign belongs to the list and not to the item, so the context
        // "+Preset" is not found in "+Preset".
        const std::vector<CListCase> cases = {
            {"Preset", "Preset", true},
            {"Pre", "Preset", false},
            {"Preset", "Pre", false},
            {"preset", "Preset", false},
            {"Preset", "Undo;Preset", true},
            {"Preset", "+Undo;Preset", true},
            {"Export", "+Undo;Preset", false},
            {"Export", "-Undo;Preset", true},
            {"Undo", "-Undo;Preset", false},
            {"Preset", "Undo;PresetX", false},
            {"Preset", "", false},
            {"", "Preset", false},
            {"Preset", "+", false},
            {"Preset", "-", true},
            {"+Preset", "+Preset", false},
        };
        for (const CListCase& testCase : cases)
        {
            SCOPED_TRACE(std::string(testCase.applicative) + " in " + testCase.list);
            EXPECT_EQ(CDataModelPersistencyPolicy::MatchesContextList(testCase.applicative, testCase.list),
                      testCase.matches);
        }
    }

    TEST(PersistencyPolicyTest, OneInstance)
    {
        // Addresses are compared, not contents: both calls must return the same object.
        EXPECT_EQ(&CDataModelPersistencyPolicy::GetInstance(), &CDataModelPersistencyPolicy::GetInstance());
    }
} // namespace PersistencyPolicyTest
