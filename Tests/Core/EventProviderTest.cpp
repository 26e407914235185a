#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/CEventProviderWrapper.h"
#include "Pellam/Core/ICommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace EventProviderTest
{
    using Pellam::Core::CEventProvider;
    using Pellam::Core::CEventProviderWrapper;
    using Pellam::Core::ICommand;

    // Writes its name into a shared log, then runs an optional action while it is being called.
    class CListener : public ICommand
    {
    public:
        static inline int s_Live = 0;

        CListener(std::string& log, char name) : m_Log(log), m_Name(name) { ++s_Live; }
        ~CListener() override { --s_Live; }

        void Execute() override
        {
            m_Log += m_Name;
            if (m_Action)
                m_Action();
        }

        std::string& m_Log;
        char m_Name;
        std::function<void()> m_Action;
    };

    class CProbeProvider : public CEventProvider
    {
    public:
        int GetSuppressed() const { return m_Suppressed; }
    };

    class EventProviderTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_LiveAtStart = CListener::s_Live; }
        void TearDown() override { EXPECT_EQ(CListener::s_Live, m_LiveAtStart) << "a listener was deleted or leaked"; }

        int m_LiveAtStart = 0;

        std::string Notify()
        {
            m_Log.clear();
            m_Provider.Notify();
            return m_Log;
        }

        std::string m_Log;
        CProbeProvider m_Provider;
        CListener m_A{m_Log, 'A'};
        CListener m_B{m_Log, 'B'};
        CListener m_C{m_Log, 'C'};
    };

    TEST_F(EventProviderTest, ListenersRunInInsertionOrderDuplicatesIncluded)
    {
        EXPECT_FALSE(m_Provider.HasListeners());
        EXPECT_EQ(Notify(), "");
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(&m_B);
        m_Provider.AddListener(m_C);
        m_Provider.AddListener(m_A);
        EXPECT_TRUE(m_Provider.HasListeners());
        EXPECT_EQ(Notify(), "ABCA");

        m_Provider.AddListener(nullptr);
        EXPECT_EQ(Notify(), "ABCA") << "a null listener is never called";
    }

    TEST_F(EventProviderTest, NestedNotificationSkipsRunningListenersAndEndsTheOuterOne)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);
        m_B.m_Action = [this] { m_Provider.Notify(); };
        EXPECT_EQ(Notify(), "ABAC");
        EXPECT_EQ(Notify(), "ABAC") << "running marks were cleared";
    }

    TEST_F(EventProviderTest, ListenerRemovingItselfOrTheNextOneDuringTheCall)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);

        m_B.m_Action = [this] {
            ICommand* self = &m_B;
            m_Provider.RemoveListener(self, false);
        };
        EXPECT_EQ(Notify(), "ABC");
        EXPECT_EQ(Notify(), "AC");

        m_A.m_Action = [this] {
            ICommand* next = &m_C;
            m_Provider.RemoveListener(next, false);
        };
        EXPECT_EQ(Notify(), "A");
        EXPECT_TRUE(m_Provider.HasListeners());
    }

    TEST_F(EventProviderTest, ByReferenceRemovalDuringTheCallTakesEveryEntry)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);
        m_Provider.AddListener(m_B);
        m_A.m_Action = [this] { m_Provider.RemoveListener(m_B); };
        EXPECT_EQ(Notify(), "AC");

        m_A.m_Action = nullptr;
        m_C.m_Action = [this] { m_Provider.RemoveListener(m_C); };
        m_Provider.AddListener(m_C);
        EXPECT_EQ(Notify(), "AC") << "the second C entry went with the first";
        EXPECT_EQ(Notify(), "A");
    }

    TEST_F(EventProviderTest, PointerFormRemovesOnlyTheFirstEntry)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_A);
        ICommand* a = &m_A;
        m_Provider.RemoveListener(a, false);
        EXPECT_EQ(a, &m_A);
        EXPECT_EQ(Notify(), "BA");

        ICommand* none = nullptr;
        m_Provider.RemoveListener(none, true);
        EXPECT_EQ(Notify(), "BA");
    }

    TEST_F(EventProviderTest, DestroyDeletesAndNullsEvenAListenerThatWasNeverAdded)
    {
        ICommand* stranger = new CListener(m_Log, 'S');
        m_Provider.AddListener(m_A);
        m_Provider.RemoveListener(stranger, true);
        EXPECT_EQ(stranger, nullptr);
        EXPECT_EQ(Notify(), "A");

        ICommand* added = new CListener(m_Log, 'D');
        m_Provider.AddListener(added);
        EXPECT_EQ(Notify(), "AD");
        m_Provider.RemoveListener(added, true);
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(Notify(), "A");
    }

    // Removes itself with destroy = true from inside its own call.
    class CSelfDestroying : public ICommand
    {
    public:
        CSelfDestroying(CEventProvider& provider, std::string& log) : m_Provider(provider), m_Log(log) {}

        void Execute() override
        {
            m_Log += 'S';
            ICommand* self = this;
            m_Provider.RemoveListener(self, true);
        }

    private:
        CEventProvider& m_Provider;
        std::string& m_Log;
    };

    TEST_F(EventProviderTest, ListenerDestroyingItselfDuringTheCall)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(new CSelfDestroying(m_Provider, m_Log));
        m_Provider.AddListener(m_C);
        EXPECT_EQ(Notify(), "ASC");
        EXPECT_EQ(Notify(), "AC");
    }

    TEST_F(EventProviderTest, DisabledNotificationsAreCountedThenDropped)
    {
        m_Provider.AddListener(m_A);
        m_Provider.SetEnabled(false);
        EXPECT_FALSE(m_Provider.IsEnabled());
        EXPECT_EQ(Notify(), "");
        EXPECT_EQ(Notify(), "");
        EXPECT_EQ(Notify(), "");
        EXPECT_EQ(m_Provider.GetSuppressed(), 3);
        m_Provider.SetEnabled(false);
        EXPECT_EQ(m_Provider.GetSuppressed(), 3);

        m_Log.clear();
        m_Provider.SetEnabled(true);
        EXPECT_EQ(m_Log, "") << "missed notifications are not replayed";
        EXPECT_EQ(m_Provider.GetSuppressed(), 0);
        EXPECT_EQ(Notify(), "A");
    }

    TEST_F(EventProviderTest, ListenersAddedDuringTheCallAreReachedUnlessAddedByTheLastEntry)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_A.m_Action = [this] {
            m_Provider.AddListener(m_C);
            m_A.m_Action = nullptr;
        };
        EXPECT_EQ(Notify(), "ABC");

        m_Provider.RemoveListener(m_C);
        m_B.m_Action = [this] {
            m_Provider.AddListener(m_C);
            m_B.m_Action = nullptr;
        };
        EXPECT_EQ(Notify(), "AB");
        EXPECT_EQ(Notify(), "ABC");
    }

    TEST_F(EventProviderTest, NestedCallMayRemoveAListenerRunningInTheOuterNotification)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);
        m_B.m_Action = [this] { m_Provider.Notify(); };
        m_C.m_Action = [this] { m_Provider.RemoveListener(m_B); };
        EXPECT_EQ(Notify(), "ABAC");
        EXPECT_EQ(Notify(), "AC");
    }

    TEST_F(EventProviderTest, ThrowingListenerLeavesTheProviderUsable)
    {
        m_Provider.AddListener(m_A);
        m_Provider.AddListener(m_B);
        m_Provider.AddListener(m_C);
        m_B.m_Action = [] { throw std::runtime_error("listener failed"); };
        EXPECT_THROW(m_Provider.Notify(), std::runtime_error);

        m_B.m_Action = nullptr;
        EXPECT_EQ(Notify(), "ABC") << "the listener that threw is called again";

        m_B.m_Action = [this] { EXPECT_THROW(m_Provider.Notify(), std::runtime_error); };
        m_C.m_Action = [this] {
            if (m_Log.size() > 3)
                throw std::runtime_error("nested listener failed");
        };
        EXPECT_EQ(Notify(), "ABAC") << "the outer notification ends after the nested one";
        m_B.m_Action = nullptr;
        m_C.m_Action = nullptr;
        EXPECT_EQ(Notify(), "ABC");
    }

    TEST(EventProviderWrapper, ListenersFollowTheSourceWhenItIsReplaced)
    {
        std::string log;
        CListener listener(log, 'L');
        CEventProvider p;
        CEventProvider q;
        {
            CEventProviderWrapper wrapper;
            wrapper.AddListener(listener);
            p.Notify();
            EXPECT_EQ(log, "");

            wrapper.SetSource(&p);
            p.Notify();
            EXPECT_EQ(log, "L");

            wrapper.SetSource(&q);
            EXPECT_FALSE(p.HasListeners());
            p.Notify();
            EXPECT_EQ(log, "L");
            q.Notify();
            EXPECT_EQ(log, "LL");

            wrapper.Disconnect();
            q.Notify();
            EXPECT_EQ(log, "LL");
            wrapper.Connect();
            q.Notify();
            EXPECT_EQ(log, "LLL");

            wrapper.SetSource(nullptr);
            EXPECT_FALSE(q.HasListeners());
            wrapper.Connect();
            wrapper.Notify();
            EXPECT_EQ(log, "LLLL");

            wrapper.SetSource(&q);
        }
        EXPECT_FALSE(q.HasListeners()) << "a destroyed wrapper leaves its source";
        q.Notify();
        EXPECT_EQ(log, "LLLL");
    }
} // namespace EventProviderTest
