/*
 * Checks the dynamic objects made from actions, collections and object groups: the interfaces they
 * answer, whether they delete what they expose, and how a group is saved and restored through its
 * exposure. A table of type-erased exposures drives the ownership test, with test doubles that
 * raise a flag when destroyed. The round-trip tests build a small model with a nested group, write
 * it through the exposed serializer, change the members directly, and read the data back through
 * the exposed deserializer. They run in two modes, complete and incremental, which differ in what
 * happens to values the data lacks. The last test adds a persistency policy that leaves out a
 * member.
 */
#include "DataModel/ModelValueTestSupport.h"
#include "DataModel/ObjectsGroupTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IConstCapture.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectsGroup.h"
#include "Pellam/DataModel/ExposeModelObjects.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/IDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace ExposeModelObjectsTest
{
    using namespace ObjectsGroupTestSupport;
    using ModelValueTest::CStore;
    using ModelValueTest::EStore;
    using Pellam::Core::ICapture;
    using Pellam::Core::IConstCapture;
    using Pellam::Core::IValueChangedEventProvider;
    using Pellam::DataModel::CExposureContext;
    using Pellam::DataModel::CObjectsGroup;
    using Pellam::DataModel::ExposeCollection;
    using Pellam::DataModel::ExposeConstAction;
    using Pellam::DataModel::ExposeConstCollection;
    using Pellam::DataModel::ExposeConstObjectsGroup;
    using Pellam::DataModel::ExposeObjectsGroup;
    using Pellam::DataModel::ICollection;
    using Pellam::DataModel::IConstCollection;
    using Pellam::DataModel::IConstObjectInfo;
    using Pellam::DataModel::IConstObjectsGroup;
    using Pellam::DataModel::IObjectsGroup;
    using Pellam::DataModel::Objects::IConstAction;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CReadDataStreamAttribute;
    using Pellam::Serialization::CWriteDataStreamAttribute;
    using Pellam::Serialization::IValueDeSerialize;
    using Pellam::Serialization::IValueSerializable;
    using Pellam::Serialization::IValueSerialize;

    // Overriding GetCapture alone makes this class concrete; whatever else the interface requires
    // is met by CObjectInfo. The null it returns means the action is tied to no capture.
    class CTestActionInfo : public Pellam::DataModel::CObjectInfo,
                            public virtual Pellam::DataModel::Objects::IConstActionInfo
    {
    public:
        const Pellam::Core::IConstCapture* GetCapture() const override { return nullptr; }
    };

    // An inert action: always enabled, never running, with an Execute that does nothing. Both
    // events return the same provider, so a listener can't tell which of the two it has joined.
    // Clearing the flag in the constructor lets a test reuse one bool for several objects.
    class CTestAction : public IConstAction
    {
    public:
        explicit CTestAction(bool& deleted) : m_Deleted(deleted) { m_Deleted = false; }
        ~CTestAction() override { m_Deleted = true; }

        bool IsEnabled() const override { return true; }
        Pellam::Core::IEventProvider& GetEnabledChangedEvent() override { return m_Events; }
        void Execute() override {}
        bool IsRunning() const override { return false; }
        Pellam::Core::IEventProvider& GetRunningChangedEvent() override { return m_Events; }
        const Pellam::DataModel::Objects::IConstActionInfo& GetInfo() const override { return m_Info; }

    private:
        bool& m_Deleted;
        Pellam::Core::CEventProvider m_Events;
        CTestActionInfo m_Info;
    };

    class CTestCollection : public ICollection
    {
    public:
        explicit CTestCollection(bool& deleted) : m_Deleted(deleted) { m_Deleted = false; }
        ~CTestCollection() override { m_Deleted = true; }

        int GetCount() const override { return m_Count; }
        // Stores the number as given and raises neither the changing nor the changed event. The
        // two providers are there to complete the interface; a test that expects a notification
        // would have to raise it itself.
        void SetCount(int count) override { m_Count = count; }
        void Disconnect() override {}
        Pellam::Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_CountChangingEvent; }
        Pellam::Core::IEventProvider& GetChangedEvent() override { return m_Events; }

    private:
        bool& m_Deleted;
        int m_Count = 0;
        Pellam::Core::TArgEventProvider<int> m_CountChangingEvent;
        Pellam::Core::CEventProvider m_Events;
    };

    // A real group, so the exposure works on the production class. The flag rises when destruction
    // begins, before the base destructor runs, and must outlive the group.
    class CWatchedGroup : public CObjectsGroup
    {
    public:
        explicit CWatchedGroup(bool& deleted) : m_Deleted(deleted) { m_Deleted = false; }
        ~CWatchedGroup() override { m_Deleted = true; }

    private:
        bool& m_Deleted;
    };

    // ---- Interfaces and ownership ------------------------------------------------------------------------------

    struct Exposure
    {
        const char* m_Name;
        // Makes the object and its exposure; the object is returned through deleteObject, which deletes it.
        std::function<CDynamicObject*(const CExposureContext&, bool owned, bool& deleted,
                                      std::function<void()>& deleteObject)>
            m_Expose;
    };

    // GoogleTest finds this function through the namespace of its argument and uses it when it
    // prints a parameter. Without it the struct would be shown as raw bytes.
    void PrintTo(const Exposure& exposure, std::ostream* out)
    {
        *out << exposure.m_Name;
    }

    // Hides the concrete class behind one signature, so that five different functions fit in one
    // table. Object is the class to create, Interface the type it is exposed as. The function is
    // passed by its bare name, which can be deduced only while that name is not overloaded.
    template <class Object, class Interface, class Expose> Exposure MakeExposure(const char* name, Expose expose)
    {
        return {name, [expose](const CExposureContext& context, bool owned, bool& deleted,
                               std::function<void()>& deleteObject) {
                    auto* object = new Object(deleted);
                    // Keeps the concrete pointer, as the caller sees just the dynamic object. Call
                    // it only for a borrowed object; after an owning exposure has been deleted,
                    // the pointer no longer refers to anything.
                    deleteObject = [object] { delete object; };
                    return expose(context, static_cast<Interface*>(object), owned, 1);
                }};
    }

    // The collection and the group appear twice, once through their read-only and once through
    // their writable interface, because each function makes its own choice about ownership. The
    // names also become parts of test names, so they must be unique and hold only letters, digits
    // and underscores.
    const Exposure kExposures[] = {
        MakeExposure<CTestAction, IConstAction>("ConstAction", ExposeConstAction),
        MakeExposure<CTestCollection, IConstCollection>("ConstCollection", ExposeConstCollection),
        MakeExposure<CTestCollection, ICollection>("Collection", ExposeCollection),
        MakeExposure<CWatchedGroup, IConstObjectsGroup>("ConstObjectsGroup", ExposeConstObjectsGroup),
        MakeExposure<CWatchedGroup, IObjectsGroup>("ObjectsGroup", ExposeObjectsGroup),
    };

    class ExposureOwnershipTest : public testing::TestWithParam<Exposure>
    {};

    // ASan reports an object deleted twice (by two owning holders) or leaked.
    TEST_P(ExposureOwnershipTest, TheDynamicObjectDeletesTheObjectOnlyWhenOwned)
    {
        const CExposureContext context;
        for (const bool owned : {false, true})
        {
            SCOPED_TRACE(owned ? "owned" : "borrowed");
            bool deleted = false;
            std::function<void()> deleteObject;
            CDynamicObject* exposed = GetParam().m_Expose(context, owned, deleted, deleteObject);
            ASSERT_NE(exposed, nullptr);
            // The exposure goes first and the flag is read at once: true when owned, false when
            // borrowed. Just in the second case does an object remain for deleteObject to delete.
            delete exposed;
            EXPECT_EQ(deleted, owned);
            if (!owned)
                deleteObject();
        }
    }

    INSTANTIATE_TEST_SUITE_P(Exposures, ExposureOwnershipTest, testing::ValuesIn(kExposures),
                             [](const testing::TestParamInfo<Exposure>& info) { return info.param.m_Name; });

    TEST(ExposeModelObjectsTest, ANullObjectGivesNoDynamicObject)
    {
        const CExposureContext context;
        // Ownership is offered in all five calls, and still no dynamic object is made around a
        // null pointer.
        EXPECT_EQ(ExposeConstAction(context, nullptr, true, 0), nullptr);
        EXPECT_EQ(ExposeConstCollection(context, nullptr, true, 0), nullptr);
        EXPECT_EQ(ExposeCollection(context, nullptr, true, 0), nullptr);
        EXPECT_EQ(ExposeConstObjectsGroup(context, nullptr, true, 0), nullptr);
        EXPECT_EQ(ExposeObjectsGroup(context, nullptr, true, 0), nullptr);
    }

    TEST(ExposeModelObjectsTest, ActionsAndCollectionsAnswerTheirInterfaces)
    {
        const CExposureContext context;
        // Both constructors need a flag, but this test never reads it, so they share one. The
        // action and the collection are locals declared before their exposures, which borrow them
        // and are destroyed first.
        bool deleted = false;
        CTestAction action(deleted);
        CTestCollection collection(deleted);

        const std::unique_ptr<CDynamicObject> exposedAction(ExposeConstAction(context, &action, false, 0));
        EXPECT_EQ(exposedAction->GetInterface(IdOf<IConstAction>()), static_cast<IConstAction*>(&action));

        const std::unique_ptr<CDynamicObject> constCollection(
            ExposeConstCollection(context, static_cast<IConstCollection*>(&collection), false, 0));
        EXPECT_EQ(constCollection->GetInterface(IdOf<IConstCollection>()), static_cast<IConstCollection*>(&collection));
        // The read-only exposure hides the writable interface, although the collection behind it
        // implements that interface.
        EXPECT_EQ(constCollection->GetInterface(IdOf<ICollection>()), nullptr);

        const std::unique_ptr<CDynamicObject> writableCollection(ExposeCollection(context, &collection, false, 0));
        EXPECT_EQ(writableCollection->GetInterface(IdOf<IConstCollection>()),
                  static_cast<IConstCollection*>(&collection));
        EXPECT_EQ(writableCollection->GetInterface(IdOf<ICollection>()), static_cast<ICollection*>(&collection));
        auto* counted = static_cast<ICollection*>(writableCollection->GetInterface(IdOf<ICollection>()));
        // A write through the interface that was looked up must reach the original collection, not
        // a copy of it.
        counted->SetCount(3);
        EXPECT_EQ(collection.GetCount(), 3);
    }

    TEST(ExposeModelObjectsTest, OnlyTheWritableGroupExposureAnswersTheWritableInterfaces)
    {
        const CExposureContext context;
        CObjectsGroup group;
        // The same group is exposed twice, so any difference in the answers comes from the
        // function used and not from the group.
        const std::unique_ptr<CDynamicObject> readOnly(
            ExposeConstObjectsGroup(context, static_cast<IConstObjectsGroup*>(&group), false, 0));
        const std::unique_ptr<CDynamicObject> writable(ExposeObjectsGroup(context, &group, false, 0));

        for (CDynamicObject* exposed : {readOnly.get(), writable.get()})
        {
            const bool isWritable = exposed == writable.get();
            SCOPED_TRACE(isWritable ? "writable" : "read-only");
            EXPECT_EQ(exposed->GetInterface(IdOf<IConstObjectsGroup>()), static_cast<IConstObjectsGroup*>(&group));
            EXPECT_EQ(exposed->GetInterface(IdOf<IValueChangedEventProvider>()),
                      static_cast<IValueChangedEventProvider*>(&group));
            EXPECT_EQ(exposed->GetInterface(IdOf<IConstCapture>()), static_cast<IConstCapture*>(&group));
            EXPECT_EQ(exposed->GetInterface(IdOf<IConstObjectInfo>()),
                      static_cast<const IConstObjectInfo*>(&std::as_const(group).GetInfo()));
            EXPECT_NE(exposed->GetInterface(IdOf<IValueSerialize>()), nullptr);

            // The interface pointer is adjusted by the cast before it becomes untyped, and the
            // untyped variable can hold it or null. One pair of checks thus covers both exposures:
            // an address for the writable one, null for the read-only one.
            const void* expectedGroup = isWritable ? static_cast<IObjectsGroup*>(&group) : nullptr;
            const void* expectedCapture = isWritable ? static_cast<ICapture*>(&group) : nullptr;
            EXPECT_EQ(exposed->GetInterface(IdOf<IObjectsGroup>()), expectedGroup);
            EXPECT_EQ(exposed->GetInterface(IdOf<ICapture>()), expectedCapture);
            auto* serializable = static_cast<IValueSerializable*>(exposed->GetInterface(IdOf<IValueSerializable>()));
            EXPECT_EQ(serializable != nullptr, isWritable);
            // For the writable exposure the deserializer must be the base part of the serializable
            // object just found; for the read-only one both lookups give null.
            EXPECT_EQ(exposed->GetInterface(IdOf<IValueDeSerialize>()),
                      serializable != nullptr ? static_cast<IValueDeSerialize*>(serializable) : nullptr);
        }
    }

    // ---- Saving and restoring a group through its exposure -----------------------------------------------------

    // gain (default 1), label (default "init") and a nested group with depth (default 0.5).
    class CGroupModel
    {
    public:
        // Both exposures are made while their groups are still empty and the members join
        // afterwards, so the tests that use this model also show that an exposure works on the
        // live group, not on its content at the time it was made.
        explicit CGroupModel(const CExposureContext& context = CExposureContext())
            : m_Gain(1.0, "gain"), m_Depth(0.5, "depth"), m_Label("init")
        {
            m_InnerExposed.reset(ExposeObjectsGroup(context, &m_Inner, false, 0));
            m_Exposed.reset(ExposeObjectsGroup(context, &m_Group, false, 0));
            m_Inner.AddObject("depth", m_Depth.Get());
            m_Group.AddObject("gain", m_Gain.Get());
            m_Group.AddObject("label", m_Label.Get());
            // The nested group joins as its dynamic object, like any other member. Saving and
            // loading the outer group reaches depth through the interfaces of that object.
            m_Group.AddObject("inner", m_InnerExposed.get());
        }

        // Writes straight to the captures and bypasses the exposures, so a later load is the only
        // thing that can bring earlier values back.
        void Set(double gain, const char* label, double depth)
        {
            m_Gain.m_Capture.SetValue(gain);
            m_Label.m_Capture.SetValue(label);
            m_Depth.m_Capture.SetValue(depth);
        }

        // Compares exactly. The numbers the tests use, such as 2.5, 0.75 and 0.25, are exact in
        // binary, so a correct round trip gives them back unchanged. The checks don't stop at the
        // first mismatch, so one run reports all the members that are wrong.
        void Expect(double gain, const char* label, double depth) const
        {
            EXPECT_EQ(m_Gain.m_Capture.GetValue(), gain);
            EXPECT_STREQ(m_Label.m_Capture.GetValue(), label);
            EXPECT_EQ(m_Depth.m_Capture.GetValue(), depth);
        }

        // The result is used without a null check, which relies on the exposure answering the
        // serializer; OnlyTheWritableGroupExposureAnswersTheWritableInterfaces checks that. The
        // reference must not be kept beyond the life of the model.
        IValueSerialize& Writer() const
        {
            return *static_cast<IValueSerialize*>(m_Exposed->GetInterface(IdOf<IValueSerialize>()));
        }

        // Works because the model uses ExposeObjectsGroup. With the read-only function the lookup
        // would give null, and there would be nothing to dereference.
        IValueDeSerialize& Reader() const
        {
            return *static_cast<IValueDeSerialize*>(m_Exposed->GetInterface(IdOf<IValueDeSerialize>()));
        }

        // The declaration order matters. Members are destroyed in reverse: the outer exposure, the
        // outer group, the inner exposure, the inner group and then the captures. Each group so
        // goes before the objects added to it, and each exposure before the group it borrows.
        CParamMember m_Gain;
        CParamMember m_Depth;
        CStringMember m_Label;
        CObjectsGroup m_Inner;
        std::unique_ptr<CDynamicObject> m_InnerExposed;
        CObjectsGroup m_Group;
        std::unique_ptr<CDynamicObject> m_Exposed;
    };

    TEST(ExposeModelObjectsTest, AnEmptyGroupIsWrittenAsAnEmptyNestedObject)
    {
        const CExposureContext context;
        CObjectsGroup group;
        const std::unique_ptr<CDynamicObject> exposed(ExposeObjectsGroup(context, &group, false, 0));
        MemDataTest::CRecordingStream stream;
        CWriteDataStreamAttribute holder(stream, "group");
        EXPECT_TRUE(
            static_cast<IValueSerialize*>(exposed->GetInterface(IdOf<IValueSerialize>()))->SerializeValueTo(holder));
        // A group without members still leaves a trace: an object under the holder's name with
        // nothing in it. A read can so tell an empty group from one that was never saved, the case
        // GroupAbsentTest covers.
        EXPECT_EQ(stream.GetText(), "{group=o:{};}");
    }

    // Each member's metadata record travels inside the group's content, beside the member's value.
    TEST(ExposeModelObjectsTest, MembersMetadataIsSavedAndRestoredWithTheGroup)
    {
        // Declared before the model, so it is still there when the gain capture that refers to it
        // is destroyed. The locked record starts as false.
        Pellam::DataModel::Objects::CMTSharedMetadata metadata;
        Pellam::DataModel::AddLockedMetadata(metadata, false);
        CGroupModel model;
        model.m_Gain.m_Capture.GetWritableInfo().SetMetadata(&metadata);
        // The lookup hands back an object the caller must delete, hence the unique_ptr. A failed
        // ASSERT leaves just the lambda, not the test; the check of isLocked after the call
        // catches that case.
        const auto setLocked = [&model](double value) {
            const std::unique_ptr<Pellam::DataModel::ICaptureParam> locked(
                Pellam::DataModel::GetLockedMetadata(model.m_Gain.m_Capture.GetInfo().GetMetadata()));
            ASSERT_NE(locked, nullptr);
            locked->SetValue(value);
        };
        const auto isLocked = [&model] {
            const std::unique_ptr<Pellam::DataModel::IConstCaptureParam> locked(
                Pellam::DataModel::GetConstLockedMetadata(model.m_Gain.m_Capture.GetInfo().GetMetadata()));
            // The state is kept as a number, and anything above zero counts as locked. A missing
            // record reads as unlocked.
            return locked != nullptr && locked->GetValue() > 0.0;
        };

        MemDataTest::CRecordingStream text;
        CWriteDataStreamAttribute textHolder(text, "group");
        EXPECT_TRUE(model.Writer().SerializeValueTo(textHolder));
        // The record is an object of its own, stored under the member's name with ".meta" added,
        // so it can't collide with the value stored under "gain".
        EXPECT_NE(text.GetText().find("gain.meta=o:{locked="), std::string::npos) << text.GetText();

        CMemDataObject stored;
        CWriteDataStreamAttribute storedHolder(stored, "group");
        ASSERT_TRUE(model.Writer().SerializeValueTo(storedHolder));
        // The order carries the proof: the group was saved while unlocked and is locked only now.
        // Reading must turn the state back to unlocked, which can't happen if the metadata is left
        // out of either the save or the load.
        setLocked(1.0);
        ASSERT_TRUE(isLocked());
        const CReadDataStreamAttribute readHolder(stored, "group");
        EXPECT_TRUE(model.Reader().DeSerializeValueFrom(readHolder));
        EXPECT_FALSE(isLocked());
    }

    class GroupRoundTripTest : public testing::TestWithParam<std::tuple<EStore, bool>>
    {};

    // Covers every kind of store in both modes. The group itself is present in the data and just
    // one member is missing, in contrast to GroupAbsentTest, where the whole group is.
    TEST_P(GroupRoundTripTest, RestoresTheMembersAndHandlesAMemberMissingFromTheData)
    {
        const auto [store, incremental] = GetParam();
        // Declared before the model because the model's group will refer to it; it is destroyed
        // after that group.
        CParamMember extra(2.0);
        CGroupModel model;
        model.Set(2.5, "saved, 1.5", 0.75);
        CStore data(store);
        ASSERT_TRUE(data.Save(model.Writer()));

        // Joined after the save, so the stored data knows nothing of it.
        extra.m_Capture.SetValue(7.0);
        ASSERT_TRUE(model.m_Group.AddObject("extra", extra.Get()));
        // Moves every saved member away from its stored value, the nested one included, so the
        // check after the load can't pass by accident.
        model.Set(9.0, "changed", 0.25);

        // A member the data doesn't mention is no failure: the load reports success in both modes.
        EXPECT_TRUE(data.Load(model.Reader(), incremental));
        model.Expect(2.5, "saved, 1.5", 0.75);
        // The member had 7 when the load began and its default is 2. An incremental load leaves
        // the 7, while a complete one returns it to 2.
        EXPECT_EQ(extra.m_Capture.GetValue(), incremental ? 7.0 : 2.0);
    }

    INSTANTIATE_TEST_SUITE_P(Stores, GroupRoundTripTest,
                             testing::Combine(testing::ValuesIn(ModelValueTest::kAllStores), testing::Bool()),
                             [](const testing::TestParamInfo<std::tuple<EStore, bool>>& info) {
                                 // The name joins the store and the mode, so a failing combination
                                 // can be read from the test name, and the names stay unique
                                 // across the product of the two lists.
                                 return std::string(ModelValueTest::NameOf(std::get<0>(info.param))) +
                                        (std::get<1>(info.param) ? "Incremental" : "Complete");
                             });

    class GroupAbsentTest : public testing::TestWithParam<bool>
    {};

    // The members are read from an empty source carrying the holder's context and flag: a complete read resets
    // them and reports the missing group, an incremental one (an undo step that left the group alone) leaves them
    // and succeeds, as for every other value.
    TEST_P(GroupAbsentTest, MembersAreReadAsAbsent)
    {
        const bool incremental = GetParam();
        Pellam::Containers::CNamedAttributes context;
        context.SetValue("ApplicativeContext", "Preset");
        // The source holds no data at all, not even an entry for the group, but it carries the
        // attributes that the members should still get to see.
        const CMemDataObject empty(&context);
        const MemDataTest::CIncrementalView view(empty);
        // The cast gives both branches a common type, so the reference binds to the view or to the
        // empty object itself and no copy is made.
        const Pellam::Serialization::IReadDataStream& stream =
            incremental ? static_cast<const Pellam::Serialization::IReadDataStream&>(view) : empty;

        // The log and the recorder are declared before the model and so outlive the group the
        // recorder joins.
        CReadLog log;
        CRecordingMember recorder("recorder", log, 4.0);
        CGroupModel model;
        ASSERT_TRUE(model.m_Group.AddObject("recorder", &recorder));
        model.Set(9.0, "changed", 0.25);

        const CReadDataStreamAttribute holder(stream, "group");
        // The result follows the mode: a missing group is a failure for a complete read and a
        // success for an incremental one.
        EXPECT_EQ(model.Reader().DeSerializeValueFrom(holder), incremental);
        if (incremental)
            model.Expect(9.0, "changed", 0.25);
        else
            model.Expect(1.0, "init", 0.5);
        // The group is missing, yet the recorder was read exactly once, so its members are not
        // skipped. That single read reports nothing found, carries the mode of the outer read and
        // points to the very same context object. ASSERT is used because the lines below index the
        // first entry.
        ASSERT_EQ(log.m_Reads.size(), 1u);
        EXPECT_FALSE(log.m_Reads[0].m_Found);
        EXPECT_EQ(log.m_Reads[0].m_Incremental, incremental);
        EXPECT_EQ(log.m_Reads[0].m_Context, &context);
    }

    INSTANTIATE_TEST_SUITE_P(Reads, GroupAbsentTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
        return info.param ? "Incremental" : "Complete";
    });

    // Skips every object whose description is named "secret".
    class CSecretPolicy : public Pellam::DataModel::IDataModelPersistencyPolicy
    {
    public:
        bool ShouldSaveMetadataItem(const Pellam::Containers::IConstNamedAttributes*,
                                    const Pellam::Runtime::INamedObjectsFactory&, const char*) const override
        {
            // Metadata items are let through whatever they are, so differences between the two
            // exposures in the test below come from ShouldSave and ShouldLoad.
            return true;
        }
        bool ShouldLoadMetadataItem(const Pellam::Containers::IConstNamedAttributes*,
                                    const Pellam::Runtime::INamedObjectsFactory&, const char*) const override
        {
            return true;
        }
        bool ShouldSave(const Pellam::Containers::IConstNamedAttributes*, const IConstObjectInfo* info) const override
        {
            return !IsSecret(info);
        }
        bool ShouldLoad(const Pellam::Containers::IConstNamedAttributes*, const IConstObjectInfo* info) const override
        {
            return !IsSecret(info);
        }

    private:
        // Saving and loading share this rule, so an object left out of a save is also left out of
        // a load. An object without a description is not secret and passes; the name must match
        // exactly, case included.
        static bool IsSecret(const IConstObjectInfo* info)
        {
            return info != nullptr && std::strcmp(info->GetName(), "secret") == 0;
        }
    };

    TEST(ExposeModelObjectsTest, TheContextsPolicyDecidesWhichMembersAreWrittenAndRead)
    {
        // The context keeps a plain pointer to the policy, so the policy is declared first and
        // stays alive as long as the exposures that consult it.
        const CSecretPolicy policy;
        CExposureContext withPolicy;
        withPolicy.m_persistencyPolicy = &policy;

        CParamMember open(0.0, "open");
        CParamMember secret(0.0, "secret");
        // The policy is asked only about objects that carry metadata.
        Pellam::DataModel::Objects::CMTSharedMetadata metadata;
        Pellam::DataModel::AddPersistentMetadata(metadata, true);
        secret.m_Capture.GetWritableInfo().SetMetadata(&metadata);
        CObjectsGroup group;
        group.AddObject("open", open.Get());
        group.AddObject("secret", secret.Get());
        // Two exposures of one group that differ just in their context, so whatever differs
        // between the two texts comes from the policy.
        const std::unique_ptr<CDynamicObject> filtered(ExposeObjectsGroup(withPolicy, &group, false, 0));
        const std::unique_ptr<CDynamicObject> unfiltered(ExposeObjectsGroup(CExposureContext(), &group, false, 0));
        auto writer = [](const CDynamicObject& exposed) -> const IValueSerialize& {
            return *static_cast<const IValueSerialize*>(exposed.GetInterface(IdOf<IValueSerialize>()));
        };
        open.m_Capture.SetValue(3.0);
        secret.m_Capture.SetValue(4.0);

        MemDataTest::CRecordingStream filteredText;
        MemDataTest::CRecordingStream fullText;
        CWriteDataStreamAttribute filteredHolder(filteredText, "group");
        CWriteDataStreamAttribute fullHolder(fullText, "group");
        EXPECT_TRUE(writer(*filtered).SerializeValueTo(filteredHolder));
        EXPECT_TRUE(writer(*unfiltered).SerializeValueTo(fullHolder));
        EXPECT_NE(filteredText.GetText().find("open="), std::string::npos);
        EXPECT_EQ(filteredText.GetText().find("secret="), std::string::npos);
        EXPECT_NE(fullText.GetText().find("secret="), std::string::npos);

        CMemDataObject stored;
        CWriteDataStreamAttribute storedHolder(stored, "group");
        // Saved without the policy on purpose: the data now holds secret as 4, so the load below
        // has a value it could wrongly apply.
        ASSERT_TRUE(writer(*unfiltered).SerializeValueTo(storedHolder));
        open.m_Capture.SetValue(8.0);
        secret.m_Capture.SetValue(9.0);
        const CReadDataStreamAttribute readHolder(stored, "group");
        EXPECT_TRUE(static_cast<IValueDeSerialize*>(filtered->GetInterface(IdOf<IValueDeSerialize>()))
                        ->DeSerializeValueFrom(readHolder));
        EXPECT_EQ(open.m_Capture.GetValue(), 3.0);
        // Three outcomes can be told apart here: 4 would mean the stored value was read, 0 that
        // the member was reset as missing, and 9 that the policy made the load pass over it. The
        // last is expected, even though a complete read resets members that the data lacks.
        EXPECT_EQ(secret.m_Capture.GetValue(), 9.0);
        group.Disconnect();
    }
} // namespace ExposeModelObjectsTest
