#include "Pellam/DataModel/CNamedObjectsMTProxyFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace ProxyBuilderTableTest
{
    using Pellam::DataModel::EnsureProxyBuilders;
    using Pellam::DataModel::FindProxyBuilder;
    using Pellam::DataModel::FindProxyReleaser;
    using Pellam::DataModel::ProxyBuilder;
    using Pellam::DataModel::ProxyReleaser;
    using Pellam::DataModel::RegisterProxyBuilder;

    // Builders and releasers that only say who they are.
    int s_Marker = 0;

    void* FirstBuilder(Pellam::Runtime::IDynamicObject*, const char*, void*, Pellam::System::IThreadInvoker*)
    {
        return &s_Marker;
    }

    void* SecondBuilder(Pellam::Runtime::IDynamicObject*, const char*, void*, Pellam::System::IThreadInvoker*)
    {
        return nullptr;
    }

    bool FirstReleaser(void*, const char*)
    {
        return true;
    }

    bool SecondReleaser(void*, const char*)
    {
        return false;
    }

    constexpr const char* kParamID = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
    constexpr const char* kParamProxyID = "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}";
    constexpr const char* kSerializableID = "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}";

    TEST(ProxyBuilderTable, HoldsTheDataModelsBuildersWithOneBuilderPerCapturePair)
    {
        EXPECT_TRUE(EnsureProxyBuilders());
        EXPECT_TRUE(EnsureProxyBuilders());
        ASSERT_NE(FindProxyBuilder(kParamID), nullptr);
        EXPECT_EQ(FindProxyBuilder(kParamID), FindProxyBuilder(kParamProxyID));
        EXPECT_NE(FindProxyReleaser(kParamID), FindProxyReleaser(kParamProxyID));
        EXPECT_NE(FindProxyBuilder(kSerializableID), nullptr);
        // Exact comparison: another case, or no identifier, finds nothing.
        EXPECT_EQ(FindProxyBuilder("{0edf723e-2cf6-4a83-a57a-8bea35a7c866}"), nullptr);
        EXPECT_EQ(FindProxyBuilder(nullptr), nullptr);
        EXPECT_EQ(FindProxyReleaser(nullptr), nullptr);
        // A builder or releaser asked for an identifier that is not its own makes and deletes nothing.
        EXPECT_EQ(FindProxyBuilder(kParamID)(nullptr, kSerializableID, nullptr, nullptr), nullptr);
        int untouched = 0;
        EXPECT_FALSE(FindProxyReleaser(kParamID)(&untouched, kParamProxyID));
    }

    TEST(ProxyBuilderTable, ARegisteredIdentifierIsFoundAndTheFirstEntryStays)
    {
        const char* id = "{11111111-2222-3333-4444-555555555555}";
        RegisterProxyBuilder(id, &FirstBuilder, &FirstReleaser);
        EXPECT_EQ(FindProxyBuilder(id), &FirstBuilder);
        EXPECT_EQ(FindProxyReleaser(id), &FirstReleaser);
        RegisterProxyBuilder(id, &SecondBuilder, &SecondReleaser);
        EXPECT_EQ(FindProxyBuilder(id), &FirstBuilder);
        EXPECT_EQ(FindProxyReleaser(id), &FirstReleaser);
        // The data model's own entries are not replaced either.
        const ProxyBuilder own = FindProxyBuilder(kParamID);
        RegisterProxyBuilder(kParamID, &SecondBuilder, &SecondReleaser);
        EXPECT_EQ(FindProxyBuilder(kParamID), own);
        // Null and empty identifiers are ignored.
        RegisterProxyBuilder(nullptr, &SecondBuilder, &SecondReleaser);
        RegisterProxyBuilder("", &SecondBuilder, &SecondReleaser);
        EXPECT_EQ(FindProxyBuilder(""), nullptr);
        // The table keeps its own copy of the identifier.
        std::string transient = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";
        RegisterProxyBuilder(transient.c_str(), &FirstBuilder, &FirstReleaser);
        const std::string kept = transient;
        transient.assign(transient.size(), 'x');
        EXPECT_EQ(FindProxyBuilder(kept.c_str()), &FirstBuilder);
    }

    TEST(ProxyBuilderTable, RegistrationsWhileFourThreadsLookUp)
    {
        std::atomic<bool> done{false};
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int reader = 0; reader < 4; ++reader)
            readers.emplace_back([&] {
                while (!done.load())
                {
                    if (FindProxyBuilder(kParamID) == nullptr || FindProxyReleaser(kSerializableID) == nullptr)
                        ++wrong;
                    const char* registered = "{B0000000-0000-0000-0000-000000000000}";
                    if (const ProxyBuilder builder = FindProxyBuilder(registered);
                        builder != nullptr && builder != &FirstBuilder)
                        ++wrong;
                }
            });
        for (int index = 0; index < 200; ++index)
        {
            char id[64] = {};
            std::snprintf(id, sizeof(id), "{B%07X-0000-0000-0000-000000000000}", index);
            RegisterProxyBuilder(id, &FirstBuilder, &FirstReleaser);
            if (FindProxyBuilder(id) != &FirstBuilder)
                ++wrong;
        }
        done = true;
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(wrong.load(), 0);
    }
} // namespace ProxyBuilderTableTest
