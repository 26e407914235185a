// Scripts on published objects groups, actions and events.

#include "AppEngineAngelScript/ASAppEngineTestSupport.h"

#include "Pellam/Containers/IConstIterator.h"

#include <memory>
#include <string>
#include <vector>

namespace ASGroupActionEventTest
{
    using namespace ASAppEngineTestSupport;
    using Pellam::Core::CEventProvider;

    // Copies the member names out in the order of the group's own iterator, the order getKeys() is
    // compared with. The iterator is made for the caller to delete, hence the unique_ptr, and the
    // names become strings of their own, so the result stays usable after the iterator is gone or
    // the group has changed.
    std::vector<std::string> NamesOf(const Pellam::DataModel::CObjectsGroup& group)
    {
        std::vector<std::string> names;
        std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> iterator(
            group.GetObjects().CreateNamesIterator());
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            names.emplace_back(iterator->GetValue());
        return names;
    }

    // Group "g" holds a, b and c under their own identifiers, "empty" holds nothing, and x is in
    // the model but in no group, so that a test can add it. The values 1 to 4 differ, so a handle
    // to the wrong member shows in the number read.
    class ASGroupProxies : public CEngineFixture
    {
    protected:
        // Fills the model but does not publish it: each test calls Publish() itself, with the
        // script globals it needs and after adding further objects of its own.
        void SetUp() override
        {
            CEngineFixture::SetUp();
            m_A = m_Model.AddParam("a", 0.0, 10.0, 1.0);
            m_B = m_Model.AddParam("b", 0.0, 10.0, 2.0);
            m_C = m_Model.AddParam("c", 0.0, 10.0, 3.0);
            m_X = m_Model.AddParam("x", 0.0, 10.0, 4.0);
            m_Group = m_Model.AddGroup("g");
            m_Empty = m_Model.AddGroup("empty");
            // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can rely
            // on three members being there.
            for (const char* id : {"a", "b", "c"})
                ASSERT_TRUE(m_Group->AddObject(id, m_Model.Get(id)));
        }

        CCaptureParam* m_A = nullptr;
        CCaptureParam* m_B = nullptr;
        CCaptureParam* m_C = nullptr;
        CCaptureParam* m_X = nullptr;
        Pellam::DataModel::CObjectsGroup* m_Group = nullptr;
        Pellam::DataModel::CObjectsGroup* m_Empty = nullptr;
    };

    TEST_F(ASGroupProxies, KeysAreTheMemberNamesInIteratorOrder)
    {
        // The handle is a script global because the statements and expressions below are run one
        // by one, and a local would not last from one to the next.
        ASSERT_TRUE(Publish("array<string>@ keys;")) << Messages(0);
        ASSERT_TRUE(Run("@keys = g.getKeys();")) << Messages(0);
        ASSERT_EQ(Number("keys.length()"), 3.0);
        const std::vector<std::string> names = NamesOf(*m_Group);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(Text("keys[" + std::to_string(i) + "]"), names[i]);
        EXPECT_EQ(Number("empty.getKeys().length()"), 0.0);
    }

    TEST_F(ASGroupProxies, IndexGivesTheMembersPublishedHandle)
    {
        ASSERT_TRUE(Publish()) << Messages(0);
        // The index gives a handle of a general type, so the script casts it before comparing.
        // "is" compares identity, not value: the group hands out the very proxy that the global b
        // names, not a second one for the same parameter.
        EXPECT_EQ(Truth("cast<Pn::Param>(g[\"b\"]) is @b"), true) << Messages(0);
        EXPECT_EQ(Number("cast<Pn::Param>(g[\"c\"])"), 3.0);
        // A name without a member, the empty one included, gives a null handle and no exception,
        // so a script can test for membership by indexing.
        EXPECT_EQ(Truth("g[\"zz\"] is null"), true);
        EXPECT_EQ(Truth("g[\"\"] is null"), true);
    }

    TEST_F(ASGroupProxies, AddTakesPublishedObjectsAndReportsTheGroupsAnswer)
    {
        ASSERT_TRUE(Publish()) << Messages(0);
        // The first argument is the identifier of a published object, the second the member name
        // it gets. An empty name stands for the identifier, so this call adds x as "x".
        EXPECT_EQ(Truth("g.add(\"x\", \"\")"), true);
        EXPECT_EQ(m_Group->GetObjects().GetObject("x"), m_Model.Get("x"));
        // One object may be a member under several names: after this call "x" and "second" both
        // lead to the same parameter.
        EXPECT_EQ(Truth("g.add(\"x\", \"second\")"), true);
        EXPECT_EQ(m_Group->GetObjects().GetObject("second"), m_Model.Get("x"));

        // The name is taken, the identifier is empty, or names nothing: false, nothing changed.
        EXPECT_EQ(Truth("g.add(\"b\", \"x\")"), false);
        EXPECT_EQ(m_Group->GetObjects().GetObject("x"), m_Model.Get("x"));
        EXPECT_EQ(Truth("g.add(\"\", \"alias\")"), false);
        EXPECT_EQ(Truth("g.add(\"unknown\", \"\")"), false);
        // The members are a, b, c, x and second; the three refused calls left no trace.
        EXPECT_EQ(NamesOf(*m_Group).size(), 5u);

        // Removing the empty name or an unknown one is not an error and does not stop the script.
        // "second" is the one member that goes, taking the count from 5 to 4, while the same
        // parameter stays a member as "x".
        ASSERT_TRUE(Run("g.remove(\"second\"); g.remove(\"\"); g.remove(\"unknown\");")) << Messages(0);
        EXPECT_EQ(m_Group->GetObjects().GetObject("second"), nullptr);
        EXPECT_EQ(NamesOf(*m_Group).size(), 4u);
    }

    TEST_F(ASGroupProxies, ValuesAreSavedLoadedAndCopiedBetweenGroups)
    {
        // Scripts see this group as read-only, yet C++ can still fill it through the returned
        // pointer. Its members are the parameters ya, yb and yc under the names a, b and c, so a
        // copy that matched by identifier would find no partner in g.
        Pellam::DataModel::CObjectsGroup* source = m_Model.AddConstGroup("source");
        const double values[] = {7.0, 8.0, 9.0};
        const char* const ids[] = {"ya", "yb", "yc"};
        const char* const names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
        {
            m_Model.AddParam(ids[i], 0.0, 10.0, values[i]);
            ASSERT_TRUE(source->AddObject(names[i], m_Model.Get(ids[i])));
        }
        ASSERT_TRUE(Publish("dictionary saved;")) << Messages(0);

        EXPECT_EQ(Truth("g.SaveTo(saved)"), true) << Messages(0);
        // Overwrites all three values, so that the 1, 2 and 3 checked after LoadFrom can have come
        // from nowhere but the dictionary.
        ASSERT_TRUE(Run("a = 5; b = 5; c = 5;")) << Messages(0);
        EXPECT_EQ(Truth("g.LoadFrom(saved)"), true) << Messages(0);
        EXPECT_EQ(m_A->GetValue(), 1.0);
        EXPECT_EQ(m_B->GetValue(), 2.0);
        EXPECT_EQ(m_C->GetValue(), 3.0);

        // Member by member name.
        ASSERT_TRUE(Run("g = source;")) << Messages(0);
        // a takes the 7 of ya, because ya is the member called "a" in the source group. The
        // parameters themselves stay where they are; their values are what is copied.
        EXPECT_EQ(m_A->GetValue(), 7.0);
        EXPECT_EQ(m_B->GetValue(), 8.0);
        EXPECT_EQ(m_C->GetValue(), 9.0);
        // A read-only group takes nothing.
        EXPECT_FALSE(Run("source = g;"));
    }

    TEST_F(CEngineFixture, ActionCallRunsTheActionOnce)
    {
        CTestAction* action = m_Model.AddAction("go");
        ASSERT_TRUE(Publish()) << Messages(0);
        ASSERT_TRUE(Run("go();")) << Messages(0);
        EXPECT_EQ(action->m_Executions, 1);
        // The script global go outlives the disconnection, but calling it now fails and no longer
        // reaches the action, so the count stays at 1.
        m_Engine.Disconnect();
        EXPECT_FALSE(Run("go();"));
        EXPECT_EQ(action->m_Executions, 1);
    }

    // ---- Events ------------------------------------------------------------------------------------------------

    const char* const kEventScript = R"(
        string trace;
        void f() { trace += "f"; }
        void g() { trace += "g"; }
        void bad() { trace += "b"; int z = 0; z = 1 / z; trace += "never"; }
        void selfRemoving() { trace += "s"; changed -= selfRemoving; changed += f; }
        void removeG() { trace += "r"; changed -= g; }
        void down() { trace += "d"; teardown(); }
        class Listener
        {
            Listener(const string &in name) { m_Name = name; }
            void On() { trace += m_Name; }
            string m_Name;
        }
        Listener one("1");
        Listener two("2");
        Pn::Event@ kept;
    )";

    // An event fired by the parameter's changes, so that a script's store fires it during the script's run.
    class ASEventProxies : public CEngineFixture
    {
    protected:
        // The event and the action are added before Publish() because the script names both:
        // selfRemoving uses changed and down calls teardown, and neither would compile without
        // them.
        void SetUp() override
        {
            CEngineFixture::SetUp();
            m_P = m_Model.AddParam("p", 0.0, 100.0, 0.0);
            m_Model.AddEvent("changed", m_P->GetValueChangedEvent());
            m_Teardown = m_Model.AddAction("teardown");
            ASSERT_TRUE(Publish(kEventScript)) << Messages(0);
        }

        // Tells whether anything listens to the parameter's event on the C++ side. No test here
        // adds a C++ listener, so the answer shows whether the event's proxy is attached: it is
        // while callbacks are registered and not after the last one is removed. The cast to a
        // reference throws if the event is of another class.
        bool Listened() { return dynamic_cast<CEventProvider&>(m_P->GetValueChangedEvent()).HasListeners(); }

        // Stores a new value from a script, and answers the trace the callbacks left.
        std::string Fire()
        {
            // Adding 1 makes every call a real change, without which the event would not fire;
            // from 0 with a maximum of 100 there is ample room. The trace is cleared in the same
            // run, before the store. EXPECT is used since ASSERT cannot return from a function
            // that has a result.
            EXPECT_TRUE(Run("trace = \"\"; p = p + 1;")) << Messages(0);
            return Text("trace").value_or("(no trace)");
        }

        CCaptureParam* m_P = nullptr;
        CTestAction* m_Teardown = nullptr;
    };

    TEST_F(ASEventProxies, CallbacksRunInOrderOnlyDuringAScriptRun)
    {
        EXPECT_FALSE(Listened());
        // Registered as g, then f, so that the expected "gf" can come from the order of
        // registration and not from the order of declaration in the script.
        ASSERT_TRUE(Run("changed += g; changed += f;")) << Messages(0);
        EXPECT_TRUE(Listened());
        EXPECT_EQ(Fire(), "gf");

        // Fired from C++ with no script running: nothing runs.
        Run("trace = \"\";");
        // Both callbacks are still registered at this point, so the empty trace means that they
        // were passed over, not that they were missing.
        m_P->SetValue(50.0);
        EXPECT_EQ(Text("trace"), "");
    }

    TEST_F(ASEventProxies, ARegistrationIsRemovedOncePerSubtraction)
    {
        // Registrations are not merged: a function added twice runs twice, and each -= takes one
        // of the two away. The proxy stops listening with the second.
        ASSERT_TRUE(Run("changed += f; changed += f;")) << Messages(0);
        EXPECT_EQ(Fire(), "ff");
        ASSERT_TRUE(Run("changed -= f;")) << Messages(0);
        EXPECT_TRUE(Listened());
        EXPECT_EQ(Fire(), "f");
        ASSERT_TRUE(Run("changed -= f;")) << Messages(0);
        EXPECT_FALSE(Listened());
        EXPECT_EQ(Fire(), "");
        // Removing what is not registered, or null, changes nothing.
        ASSERT_TRUE(Run("changed -= g; changed += null; changed -= null;")) << Messages(0);
        EXPECT_FALSE(Listened());
    }

    TEST_F(ASEventProxies, DelegatesOfOneMethodOnTwoObjectsAreToldApart)
    {
        // Every Pn::CallbackFunc(one.On) makes a new delegate, so -= cannot go by the identity of
        // the handle. It has to compare the object and the method, or the delegate made for the
        // removal would never match.
        ASSERT_TRUE(Run("changed += Pn::CallbackFunc(one.On); changed += Pn::CallbackFunc(two.On);")) << Messages(0);
        EXPECT_EQ(Fire(), "12");
        ASSERT_TRUE(Run("changed -= Pn::CallbackFunc(one.On);")) << Messages(0);
        EXPECT_EQ(Fire(), "2");
        // one.On is already gone. The registration left has the same method on another object, and
        // must not be taken in its place.
        ASSERT_TRUE(Run("changed -= Pn::CallbackFunc(one.On);")) << Messages(0);
        EXPECT_EQ(Fire(), "2");
    }

    // A notification walks the callbacks registered when it began: one removed meanwhile is skipped, one added
    // runs from the next notification.
    TEST_F(ASEventProxies, CallbacksThatChangeTheListAffectLaterNotifications)
    {
        ASSERT_TRUE(Run("changed += selfRemoving; changed += g;")) << Messages(0);
        // selfRemoving writes "s", removes itself and adds f. g still has its turn, but f was not
        // there when the walk began, which gives "sg". The list is now g, f, hence "gf" the next
        // time.
        EXPECT_EQ(Fire(), "sg");
        EXPECT_EQ(Fire(), "gf");

        ASSERT_TRUE(Run("changed -= g; changed -= f; changed += removeG; changed += g;")) << Messages(0);
        // removeG runs first and takes g out before its turn, so g is skipped although it was
        // registered at the start. In the second round there is no g left to remove, and the trace
        // is "r" again.
        EXPECT_EQ(Fire(), "r");
        EXPECT_EQ(Fire(), "r");
    }

    TEST_F(ASEventProxies, AnExceptionEndsOnlyItsCallback)
    {
        ASSERT_TRUE(Run("changed += bad; changed += g;")) << Messages(0);
        // bad leaves its "b" and stops at the division, before "never" is added. g runs all the
        // same, and Fire() also expects the script that stored the value to succeed.
        EXPECT_EQ(Fire(), "bg");
        EXPECT_NE(Messages(0).find("Exception: Divide by zero"), std::string::npos) << Messages(0);
    }

    TEST_F(ASEventProxies, ACallbackThatDisconnectsTheEngineEndsTheNotification)
    {
        // The engine is disconnected from inside a callback, while the event is still walking its
        // list and the script that stored the value is still running.
        m_Teardown->m_OnExecute = [this] { m_Engine.Disconnect(); };
        ASSERT_TRUE(Run("changed += down; changed += g; @kept = changed;")) << Messages(0);
        // g is registered behind down but does not run, as the disconnection ends the walk. The
        // script global trace can still be read afterwards.
        EXPECT_EQ(Fire(), "d");
        EXPECT_FALSE(Listened());
        // The kept handle is dead; += and -= still release the callback they were given.
        EXPECT_FALSE(Run("kept += f;"));
        EXPECT_NE(Messages(0).find("Exception: Dead object access"), std::string::npos) << Messages(0);
        EXPECT_FALSE(Run("kept -= f;"));
    }
} // namespace ASGroupActionEventTest
