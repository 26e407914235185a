/*
 * Drives CObjectsGroup through its public calls and checks what its listeners hear, then how a
 * group's objects are written to a data stream and read back. The event part replays tables of
 * steps on a fixture with three parameters, comparing counters and captured state after each step.
 * The content part uses members that log their reads, so the reading order can be compared with
 * the dictionary's order. The groups are given pointers to objects that the tests own, so members
 * are declared before the group, and counters are unsubscribed before they are destroyed.
 */
#include "DataModel/ObjectsGroupTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectsGroup.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/ExposeModelObjects.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ObjectsGroupTest
{
    using namespace ObjectsGroupTestSupport;
    using Pellam::Core::ICapture;
    using Pellam::DataModel::CObjectsGroup;
    using Pellam::DataModel::CObjectsGroupContentDeSerializer;
    using Pellam::DataModel::CObjectsGroupContentSerializer;
    using Pellam::DataModel::DeSerializeObjects;
    using Pellam::DataModel::SerializeObjects;
    using Pellam::Serialization::CMemDataObject;

    // ---- Events ----------------------------------------------------------------------------------------------

    enum class EStep
    {
        Add,
        Remove,
        CaptureMember,
        ReleaseMember,
        ChangeValue,
        CaptureGroup,
        ReleaseGroup,
        Disconnect,
    };

    // What the group has told its listeners so far, after the step.
    struct Step
    {
        EStep m_Step;
        int m_Member; // -1: a name that is not in the group
        // The counts are running totals since the start of the scenario, so a step without effect
        // repeats the numbers of the step before it.
        int m_Captures;
        int m_Releases;
        int m_ValueChanges;
        bool m_Captured;
    };

    // The steps share one group and its members, so each starts from what the earlier ones left.
    // The name becomes part of the test's name, so it must be unique and hold only characters that
    // Google Test accepts there.
    struct Scenario
    {
        const char* m_Name;
        std::vector<Step> m_Steps;
    };

    // Google Test finds this overload through the namespace of Scenario; without it a failing
    // parameter would be printed as raw bytes.
    void PrintTo(const Scenario& scenario, std::ostream* out)
    {
        *out << scenario.m_Name;
    }

    // In the first scenario, capturing member 0 raises the captures to 1, and capturing member 1
    // leaves them there because the group is already captured. Releasing member 0 changes nothing;
    // releasing member 1, the last one held, raises the releases to 1. The next capture opens a
    // second period and gives 2. Steps on the group itself carry index 0, which they do not use.
    const Scenario kScenarios[] = {
        {"MembersCapturedOneAfterTheOther",
         {{EStep::Add, 0, 0, 0, 0, false},
          {EStep::Add, 1, 0, 0, 0, false},
          {EStep::CaptureMember, 0, 1, 0, 0, true},
          {EStep::CaptureMember, 1, 1, 0, 0, true},
          {EStep::ReleaseMember, 0, 1, 0, 0, true},
          {EStep::ReleaseMember, 1, 1, 1, 0, false},
          {EStep::CaptureMember, 1, 2, 1, 0, true},
          {EStep::ReleaseMember, 1, 2, 2, 0, false}}},
        {"AddingACapturedMemberCapturesTheGroup",
         {{EStep::CaptureMember, 0, 0, 0, 0, false},
          {EStep::Add, 0, 1, 0, 0, true},
          {EStep::Remove, 0, 1, 1, 0, false},
          {EStep::ReleaseMember, 0, 1, 1, 0, false},
          {EStep::CaptureMember, 0, 1, 1, 0, false}}},
        {"RemovingTheLastCapturedMemberReleasesTheGroup",
         {{EStep::Add, 0, 0, 0, 0, false},
          {EStep::Add, 1, 0, 0, 0, false},
          {EStep::CaptureMember, 0, 1, 0, 0, true},
          {EStep::CaptureMember, 1, 1, 0, 0, true},
          {EStep::Remove, 0, 1, 0, 0, true},
          {EStep::Remove, 1, 1, 1, 0, false}}},
        {"ValueChangesNotifyMembershipDoesNot",
         {{EStep::Add, 0, 0, 0, 0, false},
          {EStep::ChangeValue, 0, 0, 0, 1, false},
          {EStep::Add, 1, 0, 0, 1, false},
          {EStep::ChangeValue, 1, 0, 0, 2, false},
          {EStep::Remove, 0, 0, 0, 2, false},
          {EStep::ChangeValue, 0, 0, 0, 2, false},
          {EStep::Disconnect, 0, 0, 0, 2, false},
          {EStep::ChangeValue, 1, 0, 0, 2, false}}},
        {"GroupCaptureAndReleaseGoThroughTheMembers",
         {{EStep::Add, 0, 0, 0, 0, false},
          {EStep::Add, 1, 0, 0, 0, false},
          {EStep::Add, 2, 0, 0, 0, false},
          {EStep::CaptureGroup, 0, 1, 0, 0, true},
          {EStep::ReleaseMember, 1, 1, 0, 0, true},
          {EStep::ReleaseGroup, 0, 1, 1, 0, false},
          {EStep::ReleaseGroup, 0, 1, 1, 0, false}}},
        {"DisconnectReleasesACapturedGroup",
         {{EStep::Add, 0, 0, 0, 0, false},
          {EStep::CaptureMember, 0, 1, 0, 0, true},
          {EStep::Disconnect, 0, 1, 1, 0, false},
          {EStep::ReleaseMember, 0, 1, 1, 0, false}}},
        {"RemovingAnUnknownNameChangesNothing",
         {{EStep::Add, 0, 0, 0, 0, false},
          {EStep::CaptureMember, 0, 1, 0, 0, true},
          {EStep::Remove, -1, 1, 0, 0, true},
          {EStep::ChangeValue, 0, 1, 0, 1, true}}},
    };

    class ObjectsGroupEventsTest : public testing::TestWithParam<Scenario>
    {
    protected:
        // The counters listen before the first step, so a capture caused by adding an already
        // captured member is counted too.
        ObjectsGroupEventsTest()
        {
            m_Group.GetCaptureEvent().AddListener(m_Captures);
            m_Group.GetReleaseEvent().AddListener(m_Releases);
            m_Group.GetValueChangedEvent().AddListener(m_ValueChanges);
        }

        // Runs while the group and its counters both still exist. A scenario may end with the
        // group captured, and whatever the group does in its own destructor no longer reaches the
        // counters.
        ~ObjectsGroupEventsTest() override
        {
            m_Group.GetCaptureEvent().RemoveListener(m_Captures);
            m_Group.GetReleaseEvent().RemoveListener(m_Releases);
            m_Group.GetValueChangedEvent().RemoveListener(m_ValueChanges);
        }

        // Returns void because ASSERT_TRUE requires it. A failed assertion leaves only this
        // function, so the caller still compares the counts for that step.
        void Run(const Step& step)
        {
            static const char* const kNames[] = {"a", "b", "c"};
            const char* name = step.m_Member >= 0 ? kNames[step.m_Member] : "unknown";
            // Null for index -1, which therefore fits only Remove: that branch works with the name
            // alone, while the other member steps dereference the pointer.
            CParamMember* member = step.m_Member >= 0 ? &m_Members[step.m_Member] : nullptr;
            switch (step.m_Step)
            {
            case EStep::Add:
                ASSERT_TRUE(m_Group.AddObject(name, member->Get()));
                break;
            case EStep::Remove:
                m_Group.RemoveObject(name);
                break;
            case EStep::CaptureMember:
                member->m_Capture.Capture();
                break;
            case EStep::ReleaseMember:
                member->m_Capture.Release();
                break;
            case EStep::ChangeValue:
                // Each change writes a value the scenario has not used yet, so no step sets a
                // parameter to what it already holds. The longest run has four changes and ends at
                // 2.0, inside the 0..10 range.
                m_NextValue += 0.5;
                member->m_Capture.SetValue(m_NextValue);
                break;
            case EStep::CaptureGroup:
                m_Group.Capture();
                break;
            case EStep::ReleaseGroup:
                m_Group.Release();
                break;
            case EStep::Disconnect:
                m_Group.Disconnect();
                break;
            }
        }

        // Members outlive the group.
        CParamMember m_Members[3];
        double m_NextValue = 0.0;
        CCounter m_Captures;
        CCounter m_Releases;
        CCounter m_ValueChanges;
        CObjectsGroup m_Group;
    };

    // Comparing after every step ties a missing, late or doubled notification to the step that
    // caused it. The expectations do not stop the test, so the steps after a mismatch still run.
    TEST_P(ObjectsGroupEventsTest, FiresOncePerCapturedPeriodAndOncePerMemberValueChange)
    {
        int index = 0;
        for (const Step& step : GetParam().m_Steps)
        {
            SCOPED_TRACE("step " + std::to_string(index++));
            Run(step);
            EXPECT_EQ(m_Captures.m_Count, step.m_Captures);
            EXPECT_EQ(m_Releases.m_Count, step.m_Releases);
            EXPECT_EQ(m_ValueChanges.m_Count, step.m_ValueChanges);
            EXPECT_EQ(m_Group.IsCaptured(), step.m_Captured);
        }
    }

    INSTANTIATE_TEST_SUITE_P(Scenarios, ObjectsGroupEventsTest, testing::ValuesIn(kScenarios),
                             [](const testing::TestParamInfo<Scenario>& info) { return info.param.m_Name; });

    // The group's capture event fires when its first member becomes captured, not when the walk
    // ends. With members listed as x, y, z the log must read x, group, y, z.
    TEST(ObjectsGroupTest, CaptureWalksTheMembersInDictionaryOrderAndNotifiesOnceAtTheFirst)
    {
        const char* const names[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
        std::vector<std::string> log;
        std::vector<std::unique_ptr<CParamMember>> members;
        std::vector<std::unique_ptr<CCounter>> loggers;
        CCounter groupCaptured([&log] { log.push_back("group"); });
        CObjectsGroup group;
        group.GetCaptureEvent().AddListener(groupCaptured);
        for (const char* name : names)
        {
            members.push_back(std::make_unique<CParamMember>());
            // Listed before the group's own listener, so each member's entry precedes what it causes.
            loggers.push_back(std::make_unique<CCounter>([&log, name] { log.push_back(name); }));
            members.back()->m_Capture.GetCaptureEvent().AddListener(*loggers.back());
            ASSERT_TRUE(group.AddObject(name, members.back()->Get()));
        }

        group.Capture();

        // Taken from the dictionary itself, so the test does not depend on members being listed in
        // the order they were added.
        std::vector<std::string> expected = NamesInOrder(group.GetObjects());
        expected.insert(expected.begin() + 1, "group");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(groupCaptured.m_Count, 1);
        for (const auto& member : members)
            EXPECT_TRUE(member->m_Capture.IsCaptured());

        group.GetCaptureEvent().RemoveListener(groupCaptured);
        group.Disconnect();
        // The loggers are declared after the members and destroyed before them, so they are
        // unsubscribed while both exist.
        for (std::size_t i = 0; i < members.size(); ++i)
            members[i]->m_Capture.GetCaptureEvent().RemoveListener(*loggers[i]);
    }

    // A refusal must leave no trace: the first object keeps the name, and the second one's value
    // change and capture do not reach the group.
    TEST(ObjectsGroupTest, ATakenNameIsRefusedWithoutSubscribingOrDeletingTheObject)
    {
        CParamMember first;
        CParamMember second;
        CCounter changes;
        CObjectsGroup group;
        group.GetValueChangedEvent().AddListener(changes);
        ASSERT_TRUE(group.AddObject("a", first.Get()));

        EXPECT_FALSE(group.AddObject("a", second.Get()));
        EXPECT_EQ(group.GetObjects().GetObject("a"), first.Get());
        second.m_Capture.SetValue(3.0);
        second.m_Capture.Capture();
        EXPECT_EQ(changes.m_Count, 0);
        EXPECT_FALSE(group.IsCaptured());
        // Still alive: ASan would report the use of a deleted object.
        EXPECT_EQ(second.m_Capture.GetValue(), 3.0);
        group.GetValueChangedEvent().RemoveListener(changes);
    }

    // The object has had no interfaces added, so the group finds nothing to capture and
    // IsCaptured() stays false. Membership does not depend on events: look-up and removal by name
    // work as usual.
    TEST(ObjectsGroupTest, AMemberWithoutEventsStaysAMember)
    {
        CDynamicObject bare;
        CObjectsGroup group;
        EXPECT_TRUE(group.AddObject("bare", &bare));
        group.Capture();
        EXPECT_FALSE(group.IsCaptured());
        EXPECT_EQ(group.GetObjects().GetObject("bare"), &bare);
        group.RemoveObject("bare");
        EXPECT_EQ(group.GetObjects().GetObject("bare"), nullptr);
    }

    // The group is destroyed while captured and without a call to Disconnect(), so its destructor
    // alone has to unsubscribe it from the member.
    TEST(ObjectsGroupTest, ADestroyedGroupLeavesNoListenerOnItsMembers)
    {
        CParamMember member;
        member.m_Capture.Capture();
        auto group = std::make_unique<CObjectsGroup>();
        ASSERT_TRUE(group->AddObject("a", member.Get()));
        ASSERT_TRUE(group->IsCaptured());
        group.reset();

        // The cast is to a reference, so an event of another type throws std::bad_cast and fails
        // the test instead of passing unnoticed.
        for (auto* event : {&member.m_Capture.GetValueChangedEvent(), &member.m_Capture.GetCaptureEvent(),
                            &member.m_Capture.GetReleaseEvent()})
            EXPECT_FALSE(dynamic_cast<Pellam::Core::CEventProvider&>(*event).HasListeners());
        // Would call into the freed group if a listener were left.
        member.m_Capture.SetValue(4.0);
        member.m_Capture.Release();
    }

    // Events travel from the parameter to the inner group, through its exposed object and on to
    // the outer group; capture travels the other way. The inner group gets its member after it has
    // been exposed, so the exposure has to follow later changes in membership.
    TEST(ObjectsGroupTest, AGroupNestedThroughItsExposureFollowsTheInnerMembers)
    {
        CParamMember depth;
        Pellam::DataModel::CExposureContext context;
        CObjectsGroup inner;
        // Declared between the two groups so that destruction runs from the outer group to this
        // object and then to the inner group it was made from.
        const std::unique_ptr<CDynamicObject> innerExposed(
            Pellam::DataModel::ExposeObjectsGroup(context, &inner, false, 0));
        CCounter captures;
        CCounter changes;
        CObjectsGroup outer;
        outer.GetCaptureEvent().AddListener(captures);
        outer.GetValueChangedEvent().AddListener(changes);
        ASSERT_TRUE(inner.AddObject("depth", depth.Get()));
        ASSERT_TRUE(outer.AddObject("inner", innerExposed.get()));

        depth.m_Capture.SetValue(2.0);
        EXPECT_EQ(changes.m_Count, 1);
        outer.Capture();
        EXPECT_TRUE(depth.m_Capture.IsCaptured());
        EXPECT_TRUE(outer.IsCaptured());
        EXPECT_EQ(captures.m_Count, 1);
        depth.m_Capture.Release();
        EXPECT_FALSE(outer.IsCaptured());

        outer.GetCaptureEvent().RemoveListener(captures);
        outer.GetValueChangedEvent().RemoveListener(changes);
        outer.Disconnect();
        inner.Disconnect();
    }

    // ---- Object lists ----------------------------------------------------------------------------------------

    TEST(ObjectsGroupContentTest, AnEmptyGroupWritesNothingAndSucceeds)
    {
        CObjectsGroup group;
        MemDataTest::CRecordingStream stream;
        // With no members nothing can fail, so the result is true and the stream holds just an
        // empty object.
        EXPECT_TRUE(CObjectsGroupContentSerializer(group, nullptr).SerializeTo(stream));
        EXPECT_EQ(stream.GetText(), "{}");
    }

    // One member that cannot take part makes the result false in both directions, but the others
    // are still handled. False therefore does not mean that nothing was transferred.
    TEST(ObjectsGroupContentTest, AMemberWithoutValueInterfacesFailsTheListButNotTheOthers)
    {
        CReadLog log;
        CRecordingMember gain("gain", log, 2.5);
        CDynamicObject bare;
        CObjectsGroup group;
        ASSERT_TRUE(group.AddObject("gain", &gain));
        ASSERT_TRUE(group.AddObject("bare", &bare));

        CMemDataObject stream;
        EXPECT_FALSE(SerializeObjects(stream, group.GetObjects(), nullptr));
        double stored = 0.0;
        EXPECT_TRUE(stream.ReadDouble("gain", stored));
        EXPECT_EQ(stored, 2.5);
        EXPECT_FALSE(stream.HasAttribute("bare"));

        // Cleared so that the 2.5 checked below can only come from the stream.
        gain.m_Value = 0.0;
        EXPECT_FALSE(DeSerializeObjects(stream, group.GetObjects(), nullptr));
        EXPECT_EQ(gain.m_Value, 2.5);

        // The content reader succeeds whatever its members gave.
        CObjectsGroupContentDeSerializer content(group, nullptr);
        // Tells whether the reader has been used, apart from any result: false before the read and
        // true after it, although DeSerializeObjects has just returned false for the same group
        // and stream.
        EXPECT_FALSE(content.WasCalled());
        EXPECT_TRUE(content.DeSerializeFrom(stream));
        EXPECT_TRUE(content.WasCalled());
    }

    struct PriorityCase
    {
        const char* m_Name;
        std::optional<double> m_Priority; // none: metadata without the entry
        bool m_ReadFirst;
    };

    void PrintTo(const PriorityCase& c, std::ostream* out)
    {
        *out << c.m_Name;
    }

    class ObjectsGroupPriorityTest : public testing::TestWithParam<PriorityCase>
    {};

    // With dictionary order p, q, r and r marked, the reads must be r, p, q when the priority
    // counts and p, q, r when it does not.
    TEST_P(ObjectsGroupPriorityTest, AMarkedMemberIsReadBeforeAllOthers)
    {
        const PriorityCase& c = GetParam();
        CReadLog log;
        std::vector<std::unique_ptr<CRecordingMember>> members;
        CObjectsGroup group;
        CMemDataObject stream;
        for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
        {
            members.push_back(std::make_unique<CRecordingMember>(name, log));
            ASSERT_TRUE(group.AddObject(name, members.back().get()));
            stream.WriteDouble(name, 1.0);
        }
        // The last member is the one to mark: marking the first would give the same order in both
        // outcomes.
        const std::vector<std::string> order = NamesInOrder(group.GetObjects());
        const std::string& last = order.back();

        Pellam::DataModel::Objects::CMTSharedMetadata metadata;
        // Asks whether a priority is present, not what it is, so the Zero case does add an entry.
        // The number travels as the default value of the parameter description. NoEntry still gets
        // a metadata object, only without this entry.
        if (c.m_Priority)
            metadata.AddConstParam("persistence_priority",
                                   Pellam::DataModel::Objects::CParamInfo(2, -10.0, 10.0, *c.m_Priority));
        else
            Pellam::DataModel::AddPersistentMetadata(metadata, true);
        auto marked = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m->m_Name == last; });
        (*marked)->m_Info.SetMetadata(&metadata);

        EXPECT_TRUE(DeSerializeObjects(stream, group.GetObjects(), nullptr));

        std::vector<std::string> expected = order;
        if (c.m_ReadFirst)
            std::rotate(expected.begin(), expected.end() - 1, expected.end());
        EXPECT_EQ(log.Names(), expected);
        group.Disconnect();
    }

    // Half is read first but Zero and Negative are not, so the entry's presence is not enough: its
    // value has to be above zero.
    const PriorityCase kPriorityCases[] = {
        {"One", 1.0, true},
        {"Half", 0.5, true},
        {"Zero", 0.0, false},
        {"Negative", -1.0, false},
        {"NoEntry", std::nullopt, false},
    };

    INSTANTIATE_TEST_SUITE_P(Priorities, ObjectsGroupPriorityTest, testing::ValuesIn(kPriorityCases),
                             [](const testing::TestParamInfo<PriorityCase>& info) { return info.param.m_Name; });

    // A collection's item count is read first and creates the items; they are then read with everyone else,
    // although the dictionary grew (and rehashed) under the first pass.
    TEST(ObjectsGroupContentTest, MembersAddedByAMarkedMemberAreReadInTheSecondPass)
    {
        // Many more members than the single one the group starts with, yet the largest value
        // written, 0.25 * 39 = 9.75, stays inside the 0..10 range of CParamMember.
        constexpr int kItems = 40;
        CReadLog log;
        std::vector<std::unique_ptr<CParamMember>> items;
        CRecordingMember count("count", log);
        CObjectsGroup group;

        Pellam::DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddConstParam("persistence_priority", Pellam::DataModel::Objects::CParamInfo(2, 0.0, 1.0, 1.0));
        count.m_Info.SetMetadata(&metadata);
        // Runs inside DeSerializeObjects once the count has been read, so m_Value already holds 40
        // and item0 to item39 join the group during the first pass. A failed ASSERT_TRUE ends only
        // the lambda, not the test.
        count.m_OnRead = [&] {
            for (int i = 0; i < static_cast<int>(count.m_Value); ++i)
            {
                items.push_back(std::make_unique<CParamMember>());
                ASSERT_TRUE(group.AddObject(("item" + std::to_string(i)).c_str(), items.back()->Get()));
            }
        };
        ASSERT_TRUE(group.AddObject("count", &count));

        CMemDataObject stream;
        stream.WriteDouble("count", kItems);
        for (int i = 0; i < kItems; ++i)
            stream.WriteDouble(("item" + std::to_string(i)).c_str(), 0.25 * (i % 40));

        EXPECT_TRUE(DeSerializeObjects(stream, group.GetObjects(), nullptr));
        // The items do not write to this log, so the single entry shows that the second pass does
        // not read the marked member again.
        EXPECT_EQ(log.Names(), std::vector<std::string>{"count"});
        ASSERT_EQ(items.size(), static_cast<std::size_t>(kItems));
        for (int i = 0; i < kItems; ++i)
            EXPECT_EQ(items[i]->m_Capture.GetValue(), 0.25 * (i % 40)) << "item" << i;
        group.Disconnect();
    }
} // namespace ObjectsGroupTest
