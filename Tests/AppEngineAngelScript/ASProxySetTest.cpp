// The proxy set: one count for the handles to all its proxies, and the order in which it lets them go.

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/AppEngineAngelScript/CASProxySet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ASProxySetTest
{
    using Pellam::AppEngineAngelScript::CASProxyBase;
    using Pellam::AppEngineAngelScript::CASProxySet;

    // Records its disconnection and destruction; may take and drop a handle to a proxy of its own set while it
    // disconnects, as the destructor of a script object released by an event's callbacks may.
    class CRecordingProxy : public CASProxyBase
    {
    public:
        CRecordingProxy(CASProxySet* set, std::string name, std::vector<std::string>& log)
            : CASProxyBase(set), m_Name(std::move(name)), m_Log(log)
        {}
        ~CRecordingProxy() override { m_Log.push_back("~" + m_Name); }

        void Disconnect() override
        {
            m_Log.push_back("disconnect " + m_Name);
            if (m_bTakesHandle)
            {
                GetSet()->AddRef();
                GetSet()->Release();
            }
        }

        bool m_bTakesHandle = false;

    private:
        std::string m_Name;
        std::vector<std::string>& m_Log;
    };

    CRecordingProxy* Place(CASProxySet& set, const char* name, std::vector<std::string>& log)
    {
        auto* block = new std::byte[sizeof(CRecordingProxy) + sizeof(void*)]();
        set.AddBlock(block);
        return new (block) CRecordingProxy(&set, name, log);
    }

    TEST(ASProxySet, TheLastReleaseDisconnectsThenDestroysEveryProxyInOrder)
    {
        std::vector<std::string> log;
        auto* set = new CASProxySet(2);
        CRecordingProxy* a = Place(*set, "a", log);
        Place(*set, "b", log);
        EXPECT_EQ(a->GetTypeIndex(), 0);
        EXPECT_EQ(a->GetSet(), set);
        EXPECT_FALSE(set->IsInitialized());
        EXPECT_EQ(set->GetRoot(), nullptr);

        // A script handle to any proxy is a reference to the whole set.
        EXPECT_EQ(set->AddRef(), 2);
        EXPECT_EQ(set->Release(), 1);
        EXPECT_TRUE(log.empty());

        set->DisconnectAll();
        EXPECT_EQ(log, (std::vector<std::string>{"disconnect a", "disconnect b"}));
        log.clear();

        set->Release();
        EXPECT_EQ(log, (std::vector<std::string>{"disconnect a", "disconnect b", "~a", "~b"}));
    }

    TEST(ASProxySet, AHandleTakenWhileTheSetGoesDoesNotDestroyItTwice)
    {
        std::vector<std::string> log;
        auto* set = new CASProxySet(1);
        CRecordingProxy* a = Place(*set, "a", log);
        set->SetRoot(a);
        set->SetInitialized();
        EXPECT_EQ(set->GetRootProxy(), a);
        EXPECT_TRUE(set->IsInitialized());

        a->m_bTakesHandle = true;
        set->DisconnectAll();
        EXPECT_EQ(set->GetRefCount(), 1);
        log.clear();
        set->Release();
        EXPECT_EQ(log, (std::vector<std::string>{"disconnect a", "~a"}));
    }
} // namespace ASProxySetTest
