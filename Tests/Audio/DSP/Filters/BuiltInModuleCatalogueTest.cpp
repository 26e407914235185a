/*
 * Checks how audio module factories enter the runtime's factory table under a pair of class and
 * interface identifiers, and how they leave it again. Fake rows stand in for real modules, so that
 * the tests can count factories made and deleted while a registration step succeeds, is refused,
 * throws or runs on several threads. Other tests pin the identifiers of the real catalogue, run
 * lists of plain step functions, and finally register the real rows. The table and the
 * registrations outlive a single test, so each test of the fake rows takes a row number of its
 * own.
 */
#include "Pellam/Audio/DSP/Filters/BuiltInModuleCatalogue.h"
#include "Pellam/Runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace BuiltInModuleCatalogueTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using Pellam::Runtime::GetObjectFactory;
    using Pellam::Runtime::IObjectFactory;

    // The second half of the pair: the lookups below pass it together with a class identifier, and
    // a factory registered under another interface would not be found.
    constexpr const char* kPluginInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    // What a row's factory was made with, and how often factories were deleted.
    struct SMade
    {
        // The texts are copied into strings, so the record can still be compared after the package
        // information passed to MakeFactory has gone.
        std::string classID;
        std::string maker;
        std::string packageName;
        std::string pluginName;
        int channelsCount = 0;
    };

    // Serves for identity and lifetime alone: CreateObject makes nothing, and the destructor
    // counts into a counter owned elsewhere, which must outlive the factory.
    class CCountingFactory : public IObjectFactory
    {
    public:
        explicit CCountingFactory(std::atomic<int>& deletions) : m_Deletions(deletions) {}
        ~CCountingFactory() override { ++m_Deletions; }
        void* CreateObject(const char*, const char*) override { return nullptr; }

    private:
        std::atomic<int>& m_Deletions;
    };

    // A catalogue row for the tests: its own class identifier, a factory that records what it was made with.
    template <int N> struct TFakeRow
    {
        // The row stores a bare pointer into the string, so both are static and the string comes
        // first. N must be a single digit to keep the identifier's length: N = 1 gives
        // {00000001-7E57-4C47-A10B-00000000CA7A}.
        static const Plugin::CBuiltInModuleRow& GetRow()
        {
            static const std::string classID = "{0000000" + std::to_string(N) + "-7E57-4C47-A10B-00000000CA7A}";
            static const Plugin::CBuiltInModuleRow row = {"Fake Module", classID.c_str()};
            return row;
        }

        static IObjectFactory* MakeFactory(const char* classID, const Plugin::CPackageInfo& package, int channelsCount)
        {
            // Counted before the throw, so a failed attempt shows in the total too.
            ++s_MakeCalls;
            // The number of calls still to fail: with 1, the first call throws and the second
            // makes a factory.
            if (s_Throws > 0)
            {
                --s_Throws;
                throw std::runtime_error("no factory");
            }
            s_Made = {classID, package.GetManufacturer(), package.GetPackageName(), package.GetPluginName(),
                      channelsCount};
            return new CCountingFactory(s_Deletions);
        }

        using Registration = Plugin::TBuiltInModuleRegistration<TFakeRow<N>>;

        // Being static members of a template, these exist once per N. Two tests sharing a number
        // would see each other's counts and a registration that has already run.
        static inline std::atomic<int> s_MakeCalls{0};
        static inline std::atomic<int> s_Deletions{0};
        static inline int s_Throws = 0;
        static inline SMade s_Made;
    };

    bool IsBracedGUID(const std::string& text)
    {
        // 38 characters are two braces, 32 hexadecimal digits and four dashes.
        if (text.size() != 38 || text.front() != '{' || text.back() != '}')
            return false;
        for (std::size_t i = 1; i < 37; ++i)
        {
            // Groups of 8, 4, 4, 4 and 12 digits starting at index 1 put the dashes at 9, 14, 19
            // and 24.
            const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
            // The cast matters because std::isxdigit is undefined for negative values, which a
            // plain char can hold.
            if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        }
        return true;
    }

    TEST(BuiltInModuleCatalogueTest, RowsAreTheFixedIdentifiersInRegistrationOrder)
    {
        std::set<std::string> classIDs;
        for (const Plugin::CBuiltInModuleRow& row : Plugin::kBuiltInModuleRows)
        {
            EXPECT_TRUE(IsBracedGUID(row.classID)) << row.classID;
            classIDs.insert(row.classID);
        }
        // The set drops duplicates, so two rows sharing an identifier would make this count fall
        // short.
        EXPECT_EQ(classIDs.size(), 37u);
        EXPECT_EQ(classIDs.count("{C7A6E7A3-CA08-4DAC-A13B-7DA7E21D5875}"), 0u);

        struct SRow
        {
            int index;
            const char* pluginName;
            const char* classID;
        };
        // Samples from the start, middle and end pin the order, since a row inserted between them
        // shifts the later indices. Rows 28 and 29 share a name, so the identifier is what tells
        // them apart.
        const SRow rows[] = {
            {0, "Chorus", "{CB42E04B-F771-4880-82AC-57A284CDB8D0}"},
            {12, "Level", "{73303067-352C-4BCE-9ED8-E23511221F4C}"},
            {19, "Gain", "{6975E4CA-410C-48A8-BE71-1815302743C8}"},
            {28, "Harmonizer", "{A78C62F9-51FF-471C-A7DA-59C04D590F4A}"},
            {29, "Harmonizer", "{C4987E3B-2ECA-47A0-9BE5-1EF448EECFD6}"},
            {36, "Convolver", "{86DDD905-0FF9-4F60-94FA-1D59513D9F56}"},
        };
        for (const SRow& row : rows)
        {
            EXPECT_STREQ(Plugin::kBuiltInModuleRows[row.index].pluginName, row.pluginName) << row.index;
            EXPECT_STREQ(Plugin::kBuiltInModuleRows[row.index].classID, row.classID) << row.index;
        }
    }

    TEST(BuiltInModuleCatalogueTest, FirstCallRegistersWithItsArgumentsLaterCallsOnlyAnswer)
    {
        using Row = TFakeRow<1>;
        const char* classID = Row::GetRow().classID;
        EXPECT_TRUE(Row::Registration::RegisterBuiltInModuleFactory("Package A", 1));
        EXPECT_EQ(Row::s_MakeCalls, 1);
        EXPECT_EQ(Row::s_Made.classID, classID);
        EXPECT_EQ(Row::s_Made.maker, "Quenmar Audio");
        EXPECT_EQ(Row::s_Made.packageName, "Package A");
        EXPECT_EQ(Row::s_Made.pluginName, "Fake Module");
        EXPECT_EQ(Row::s_Made.channelsCount, 1);
        IObjectFactory* registered = GetObjectFactory(classID, kPluginInterfaceID);
        ASSERT_NE(registered, nullptr);
        // The table and the registration must hold the same pointer, as Unload is later expected
        // to take out exactly this factory.
        EXPECT_EQ(registered, Row::Registration::GetRegistration().factory);

        // Different arguments make a second run visible: neither the count nor the recorded
        // package name may change.
        EXPECT_TRUE(Row::Registration::RegisterBuiltInModuleFactory("Package B", 2));
        EXPECT_EQ(Row::s_MakeCalls, 1);
        EXPECT_EQ(Row::s_Made.packageName, "Package A");
        EXPECT_EQ(GetObjectFactory(classID, kPluginInterfaceID), registered);

        // Unload: the entry goes and the factory is deleted once, however often the handler runs.
        Row::Registration::Unload();
        EXPECT_EQ(GetObjectFactory(classID, kPluginInterfaceID), nullptr);
        EXPECT_EQ(Row::s_Deletions, 1);
        Row::Registration::Unload();
        EXPECT_EQ(Row::s_Deletions, 1);
        // Unloading is final for a row: a later call answers false instead of registering again.
        EXPECT_FALSE(Row::Registration::RegisterBuiltInModuleFactory("Package A", 1));
    }

    TEST(BuiltInModuleCatalogueTest, PairTakenElsewhereKeepsItsFactoryAndTheStepAnswersFalse)
    {
        using Row = TFakeRow<2>;
        const char* classID = Row::GetRow().classID;
        std::atomic<int> otherDeletions{0};
        // Declared after its counter, so it is destroyed first and its destructor still finds the
        // counter alive.
        CCountingFactory other(otherDeletions);
        ASSERT_TRUE(Pellam::Runtime::RegisterObjectFactory(classID, kPluginInterfaceID, &other));

        EXPECT_FALSE(Row::Registration::RegisterBuiltInModuleFactory("Package", 1));
        EXPECT_EQ(Row::s_MakeCalls, 1);
        // The step makes its factory before it learns that the pair is taken, so the refused one
        // has to be deleted at once or it would leak.
        EXPECT_EQ(Row::s_Deletions, 1);
        EXPECT_EQ(Row::Registration::GetRegistration().factory, nullptr);
        EXPECT_EQ(GetObjectFactory(classID, kPluginInterfaceID), &other);

        // With no factory of its own in the table, the handler must leave the other owner's entry
        // alone.
        Row::Registration::Unload();
        EXPECT_EQ(GetObjectFactory(classID, kPluginInterfaceID), &other);
        EXPECT_EQ(otherDeletions, 0);
        // The factory lives on the stack, so its entry must go before the test returns, or the
        // table would keep a dangling pointer.
        Pellam::Runtime::UnregisterObjectFactory(classID, kPluginInterfaceID);
    }

    TEST(BuiltInModuleCatalogueTest, StepThatThrowsRunsAgainAtItsNextCall)
    {
        using Row = TFakeRow<3>;
        const char* classID = Row::GetRow().classID;
        Row::s_Throws = 1;
        EXPECT_THROW(Row::Registration::RegisterBuiltInModuleFactory("Package", 1), std::runtime_error);
        // A throw leaves no entry behind, and the failed call must not count as the one that
        // settles the answer.
        EXPECT_EQ(GetObjectFactory(classID, kPluginInterfaceID), nullptr);

        EXPECT_TRUE(Row::Registration::RegisterBuiltInModuleFactory("Package", 2));
        EXPECT_EQ(Row::s_MakeCalls, 2);
        // The channel count comes from the second call, so the retry uses its own arguments and
        // not those of the failed one.
        EXPECT_EQ(Row::s_Made.channelsCount, 2);
        EXPECT_NE(GetObjectFactory(classID, kPluginInterfaceID), nullptr);
        Row::Registration::Unload();
        EXPECT_EQ(Row::s_Deletions, 1);
    }

    TEST(BuiltInModuleCatalogueTest, ConcurrentFirstCallsRegisterOnce)
    {
        using Row = TFakeRow<4>;
        std::atomic<bool> go{false};
        std::atomic<int> registered{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                // The threads spin until the flag is set after the last one is created, which
                // brings their first calls close together.
                while (!go.load())
                    std::this_thread::yield();
                if (Row::Registration::RegisterBuiltInModuleFactory("Package", 1))
                    ++registered;
            });
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        // All four callers get true although one factory was made: the threads that lose the race
        // receive the winner's answer.
        EXPECT_EQ(registered, 4);
        EXPECT_EQ(Row::s_MakeCalls, 1);
        Row::Registration::Unload();
    }

    // Steps that record their calls.
    std::vector<std::string> g_Calls;
    // Writes its arguments into the text, so a case checks order and forwarding together: "P" and
    // 2 become "yes P 2".
    bool RegisteredStep(const char* packageName, int channelsCount)
    {
        g_Calls.push_back(std::string("yes ") + packageName + " " + std::to_string(channelsCount));
        return true;
    }
    bool RefusedStep(const char* packageName, int channelsCount)
    {
        g_Calls.push_back(std::string("no ") + packageName + " " + std::to_string(channelsCount));
        return false;
    }

    TEST(BuiltInModuleCatalogueTest, CatalogueRunsEveryStepAndAnswersWhetherAllRegistered)
    {
        struct SCase
        {
            const char* what;
            std::vector<Plugin::BuiltInModuleStep> steps;
            bool result;
            std::vector<std::string> calls;
        };
        // A null step makes the result false without a call, while an empty list answers true
        // because nothing was refused.
        const SCase cases[] = {
            {"all registered", {&RegisteredStep, &RegisteredStep}, true, {"yes P 2", "yes P 2"}},
            {"a refusal does not stop the rest",
             {&RegisteredStep, &RefusedStep, &RegisteredStep},
             false,
             {"yes P 2", "no P 2", "yes P 2"}},
            {"a row without module counts as not registered", {&RegisteredStep, nullptr}, false, {"yes P 2"}},
            {"no rows", {}, true, {}},
        };
        for (const SCase& c : cases)
        {
            // The list is shared by the cases, so calls left from the previous one would spoil the
            // comparison.
            g_Calls.clear();
            EXPECT_EQ(Plugin::RegisterBuiltInModuleSteps(c.steps.data(), static_cast<int>(c.steps.size()), "P", 2),
                      c.result)
                << c.what;
            EXPECT_EQ(g_Calls, c.calls) << c.what;
        }
    }

    // Every row has its module: the whole catalogue registers, each row's factory under its own pair.
    TEST(BuiltInModuleCatalogueTest, EveryRowRegistersItsModule)
    {
        EXPECT_TRUE(Plugin::RegisterBuiltInModules("Quenmar's Zarvelo 2", 1));
        for (int row = 0; row < Plugin::kBuiltInModulesCount; ++row)
        {
            const Plugin::CBuiltInModuleRow& record = Plugin::kBuiltInModuleRows[row];
            const Plugin::CBuiltInModuleRegistration* registration = Plugin::GetBuiltInModuleRegistration(row);
            // Stops the test here on null, since the lines below read through the pointer.
            ASSERT_NE(registration, nullptr) << record.pluginName;
            EXPECT_NE(Plugin::GetBuiltInModuleUnloader(row), nullptr) << record.pluginName;
            EXPECT_EQ(GetObjectFactory(record.classID, kPluginInterfaceID), registration->factory) << record.pluginName;
            EXPECT_STREQ(registration->classID, record.classID);
        }
        // The indices just outside the range, -1 and the row count, answer null instead of reading
        // past the table.
        EXPECT_EQ(Plugin::GetBuiltInModuleRegistration(-1), nullptr);
        EXPECT_EQ(Plugin::GetBuiltInModuleRegistration(Plugin::kBuiltInModulesCount), nullptr);
        // The identifier that the first test found absent from the rows must not create an object
        // even after the whole catalogue is registered.
        EXPECT_EQ(Pellam::Runtime::CreateObject("{C7A6E7A3-CA08-4DAC-A13B-7DA7E21D5875}", kPluginInterfaceID), nullptr);
    }
} // namespace BuiltInModuleCatalogueTest
