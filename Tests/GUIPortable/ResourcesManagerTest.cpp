/*
 * Drives the cursor cache of the resources manager through a test subclass that replaces the
 * native loading step and logs the names it is asked for. A cache hit never reaches that step, so
 * the length of the log tells a hit from a fresh load. The tests cover names that yield nothing,
 * separately owned cursors that share one native object, and a proxy whose purge reaches the cache
 * of the manager it was built on.
 */
#include "Pellam/GUI/CResourcesManager.h"
#include "Pellam/GUI/ICursor.h"
#include "Platform/AppKit/NSObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ResourcesManagerTest
{
    using namespace Pellam;

    // Makes a native cursor for every name except "missing", and notes the names it
    // was asked for.
    class CLoadingManager : public GUI::CResourcesManager
    {
    public:
        std::vector<std::string> m_Asked;

    protected:
        Platform::ObjC::id CreateNativeCursor(const char* name) override
        {
            // Logged before the result is chosen, so a load that fails counts as a request too.
            m_Asked.emplace_back(name);
            return std::string(name) == "missing" ? nullptr : Platform::AppKit::NSString::Create(name);
        }
    };

    TEST(ResourcesManagerTest, EmptyAndMissingNamesGiveNoneAndCacheNothing)
    {
        CLoadingManager manager;
        EXPECT_EQ(manager.GetCursor(""), nullptr);
        EXPECT_EQ(manager.GetCursor(nullptr), nullptr);
        EXPECT_TRUE(manager.m_Asked.empty());
        EXPECT_EQ(manager.GetCursor("missing"), nullptr);
        EXPECT_EQ(manager.GetCursor("missing"), nullptr);
        // Two entries for two requests: a failed load is not remembered, and the second call tries
        // again.
        EXPECT_EQ(manager.m_Asked, (std::vector<std::string>{"missing", "missing"}));

        // This platform makes no cursor from a file.
        GUI::CResourcesManager plain;
        EXPECT_EQ(plain.GetCursor("hand.cur"), nullptr);
    }

    TEST(ResourcesManagerTest, OneNativeCursorPerNameSharedAndUsableAfterAPurge)
    {
        CLoadingManager manager;
        std::unique_ptr<GUI::ICursor> first(manager.GetCursor("hand.cur"));
        std::unique_ptr<GUI::ICursor> second(manager.GetCursor("hand.cur"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The caller owns a new wrapper from each call, while the native object inside is the same
        // one.
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(first->GetNativeCursor(), second->GetNativeCursor());
        EXPECT_EQ(manager.m_Asked.size(), 1u);

        const Platform::ObjC::id native = first->GetNativeCursor();
        // Two wrappers are alive here, yet the count expected below is 1: they hold one retain
        // jointly, not one each.
        manager.Purge(false);
        // The cache let go of its share; the copies handed out keep theirs.
        EXPECT_EQ(native->retainCount(), 1);
        EXPECT_EQ(first->GetNativeCursor(), native);
        second.reset();
        EXPECT_EQ(first->GetNativeCursor(), native);

        std::unique_ptr<GUI::ICursor> third(manager.GetCursor("hand.cur"));
        ASSERT_NE(third, nullptr);
        // The old native cursor still lives through first, so its address cannot have been reused
        // and a different pointer proves a new load.
        EXPECT_NE(third->GetNativeCursor(), native);
        EXPECT_EQ(manager.m_Asked.size(), 2u);
    }

    TEST(ResourcesManagerTest, AProxyHasItsOwnPicturesAndTheSharedCursors)
    {
        CLoadingManager shared;
        std::unique_ptr<GUI::ICursor> held(shared.GetCursor("beam.cur"));
        {
            GUI::CResourcesManagerProxy proxy(shared);
            EXPECT_NE(&proxy.GetGraphicResourcesManager(), &shared.GetGraphicResourcesManager());
            std::unique_ptr<GUI::ICursor> cursor(proxy.GetCursor("beam.cur"));
            ASSERT_NE(cursor, nullptr);
            EXPECT_EQ(cursor->GetNativeCursor(), held->GetNativeCursor());
            proxy.PurgeToLimit();
        }
        // The proxy's purges emptied the shared cursor cache: the next request loads
        // again.
        std::unique_ptr<GUI::ICursor> again(shared.GetCursor("beam.cur"));
        // One load for held, none for the proxy's cursor, one after the purge.
        EXPECT_EQ(shared.m_Asked.size(), 2u);
        EXPECT_EQ(&GUI::GetResourcesManager(), &GUI::GetResourcesManager());
    }
} // namespace ResourcesManagerTest
