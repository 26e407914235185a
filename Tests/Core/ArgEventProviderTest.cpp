/*
 * Checks how a provider passes an argument to its listeners, above all when the list changes while
 * a notification runs. The listeners append their name and the argument to a shared log, so one
 * string such as "A1C1" shows who was called, in what order and with what. An optional action
 * inside a listener lets a test add, remove, notify again or throw in the middle of the call. The
 * fixture also compares the number of live listeners before and after each of its tests.
 */
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Core/TIArgCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace ArgEventProviderTest
{
    using Pellam::Core::TArgEventProvider;
    using Pellam::Core::TIArgCommand;

    using CProvider = TArgEventProvider<int>;

    // Logs its name and the argument, then runs an optional action inside the call.
    class CListener : public TIArgCommand<int>
    {
    public:
        // Rises and falls with construction and destruction, which lets the fixture notice a
        // missing or an unwanted delete.
        static inline int s_Live = 0;

        CListener(std::string& log, char name) : m_Log(log), m_Name(name) { ++s_Live; }
        ~CListener() override { --s_Live; }

        void Execute(int argument) override
        {
            // Logged before the action runs, so the output of a nested notification follows the
            // entry of the listener that started it.
            m_Log += m_Name;
            m_Log += std::to_string(argument);
            if (m_Action)
                m_Action(argument);
        }

        std::string& m_Log;
        char m_Name;
        std::function<void(int)> m_Action;
    };

    class ArgEventProviderTest : public ::testing::Test
    {
    protected:
        // SetUp runs after the fixture's members are built and TearDown before they are destroyed,
        // so m_A, m_B and m_C are in both counts and cancel out.
        void SetUp() override { m_LiveAtStart = CListener::s_Live; }
        void TearDown() override { EXPECT_EQ(CListener::s_Live, m_LiveAtStart) << "a listener was deleted or leaked"; }

        int m_LiveAtStart = 0;

        // Clears the log first, so the result covers one outer notification. Actions that notify
        // again call the provider directly, because going through here would wipe what has been
        // logged so far.
        std::string Notify(int argument)
        {
            m_Log.clear();
            m_Provider.Notify(argument);
            return m_Log;
        }

        // Declared before the listeners, which hold a reference to it, so it outlives them.
        std::string m_Log;
        CProvider m_Provider;
        CListener m_A{m_Log, 'A'};
        CListener m_B{m_Log, 'B'};
        CListener m_C{m_Log, 'C'};
    };

    TEST_F(ArgEventProviderTest, ListenersGetTheArgumentInInsertionOrder)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(&m_B);
        m_Provider.AddListener(m_A);
        // A null listener adds no entry. A was added twice and is called twice, once in each of
        // its places.
        m_Provider.AddListener(nullptr);
        EXPECT_EQ(Notify(4), "A4B4A4");
    }

    TEST_F(ArgEventProviderTest, RemovalTakesEveryEntryOfTheListener)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_A);
        // RemoveListener can clear the pointer it is given, so it needs a variable here. With
        // false, both the listener and the pointer stay as they were.
        TIArgCommand<int>* a = &m_A;
        m_Provider.RemoveListener(a, false);
        EXPECT_EQ(a, &m_A);
        EXPECT_EQ(Notify(1), "B1");

        TIArgCommand<int>* added = new CListener(m_Log, 'D');
        m_Provider.AddListener(added);
        m_Provider.AddListener(added);
        EXPECT_EQ(Notify(2), "B2D2D2");
        // Two entries share this one object, so both must go while the object is deleted once. The
        // pointer is then set to null.
        m_Provider.RemoveListener(added, true);
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(Notify(3), "B3");

        // This listener was never added, yet the call with true still deletes it and clears the
        // pointer. TearDown would count it as leaked otherwise.
        TIArgCommand<int>* stranger = new CListener(m_Log, 'S');
        m_Provider.RemoveListener(stranger, true);
        EXPECT_EQ(stranger, nullptr);
    }

    TEST_F(ArgEventProviderTest, ListenerMayRemoveTheNextOneOrItselfDuringTheCall)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);
        // B is removed before its turn and must not be called any more in this round.
        m_A.m_Action = [this](int) { m_Provider.RemoveListener(m_B); };
        EXPECT_EQ(Notify(1), "A1C1");

        m_A.m_Action = [this](int) { m_Provider.RemoveListener(m_A); };
        // B is gone by now, so the list reads A, C, A.
        m_Provider.AddListener(m_A);
        EXPECT_EQ(Notify(2), "A2C2") << "both entries of A go, the running one when its call returns";
        EXPECT_EQ(Notify(3), "C3");
    }

    TEST_F(ArgEventProviderTest, NestedNotificationSkipsRunningListenersThenTheOuterOneGoesOn)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);
        // While B is inside its call for 1, the nested round for 2 reaches A and C but passes over
        // B. The outer round then goes on with C, which gives C2 before C1.
        m_B.m_Action = [this](int argument) {
            if (argument == 1)
                m_Provider.Notify(2);
        };
        EXPECT_EQ(Notify(1), "A1B1A2C2C1");
    }

    TEST_F(ArgEventProviderTest, ListenersAddedDuringTheCallAreReached)
    {
        m_Provider.AddListener(m_A);
        m_A.m_Action = [this](int) {
            // B is appended while A, the last entry so far, is running, so the end of the list
            // can't be fixed when the notification starts.
            m_Provider.AddListener(m_B);
            m_A.m_Action = nullptr;
        };
        EXPECT_EQ(Notify(5), "A5B5");
    }

    TEST_F(ArgEventProviderTest, ThrowingListenerLeavesTheProviderUsable)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        // A has already run when B removes it and throws. The second round must reach B again,
        // which fails if B is still marked as running after the exception, and must no longer
        // reach A.
        m_B.m_Action = [this](int) {
            m_Provider.RemoveListener(m_A);
            throw std::runtime_error("listener failed");
        };
        EXPECT_THROW(m_Provider.Notify(1), std::runtime_error);
        m_B.m_Action = nullptr;
        EXPECT_EQ(Notify(2), "B2");
    }

    struct CRecord
    {
        int m_Visits = 0;
    };

    class CRecordListener : public TIArgCommand<CRecord&>
    {
    public:
        void Execute(CRecord& record) override { ++record.m_Visits; }
    };

    TEST(ArgEventProvider, ReferenceArgumentReachesEveryListener)
    {
        // With a reference as the argument type, both listeners raise the counter of the same
        // record. Had the record been copied on the way, its count would stay 0.
        TArgEventProvider<CRecord&> provider;
        CRecordListener first;
        CRecordListener second;
        provider.AddListener(first);
        provider.AddListener(second);
        CRecord record;
        provider.Notify(record);
        EXPECT_EQ(record.m_Visits, 2);
    }
} // namespace ArgEventProviderTest
