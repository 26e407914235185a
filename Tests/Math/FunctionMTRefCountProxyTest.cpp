#include "FunctionTestSupport.h"

#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CFunctionMTRefCountProxy.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace FunctionMTRefCountProxyTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using MemDataTest::CIncrementalView;
    using MemDataTest::ContentOf;
    using MemDataTest::Writer;
    using Pellam::Serialization::BuildContentKey;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IWriteDataStream;

    constexpr const char* kProxyID = "{3E3CADA2-B8CD-4360-AF31-5DD582AC4DF4}";
    constexpr const char* kConstantFunctionID = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";

    std::atomic<int>& LiveLines()
    {
        static std::atomic<int> count{0};
        return count;
    }

    // y = slope * x; counts its live objects (on any thread) so that the tests see which holder deletes it.
    class CCountedLine : public virtual IFunction
    {
    public:
        explicit CCountedLine(double slope = 1.0) : m_Slope(slope) { ++LiveLines(); }
        CCountedLine(const CCountedLine& other) : IFunction(), m_Slope(other.m_Slope) { ++LiveLines(); }
        ~CCountedLine() override { --LiveLines(); }

        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        const char* GetTypeName() const override { return "{2B8E6F14-C7A9-4D35-9E02-6A1F3B7C58D4}"; }
        double Evaluate(double x) const override { return m_Slope * x; }
        IFunction* Clone() const override { return new CCountedLine(*this); }

        double m_Slope;
    };

    class FunctionMTRefCountProxyTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_LiveAtStart = LiveLines(); }
        void TearDown() override { EXPECT_EQ(LiveLines(), m_LiveAtStart); }

        int m_LiveAtStart = 0;
    };

    TEST_F(FunctionMTRefCountProxyTest, RegisteredUnderTheFunctionInterfaceAsAnEmptyDefault)
    {
        EXPECT_TRUE((TFunctionClassRegistration<CFunctionMTRefCountProxy, IFunction>::s_Registered));
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<CFunctionMTRefCountProxy>::GetInstance().GetName(),
                     "CFunctionMTRefCountProxy");
        const auto created = Create<IFunction>(kProxyID, kFunctionID);
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeName(), kProxyID);
        EXPECT_EQ(created->Evaluate(3.0), 0.0);
        EXPECT_EQ(Create<IFunction>(kProxyID, kBinaryFunctionID), nullptr);
    }

    TEST_F(FunctionMTRefCountProxyTest, EmptyProxyEvaluatesToZeroAndWritesAnEmptyMember)
    {
        const CFunctionMTRefCountProxy empty;
        const IBaseFunction& base = empty;
        for (const double x : Grid())
        {
            EXPECT_TRUE(SameDouble(empty.Evaluate(x), 0.0)) << x;
            EXPECT_TRUE(SameDouble(base.Evaluate(x), 0.0)) << x;
        }
        CMemDataObject stored;
        EXPECT_TRUE(empty.SerializeTo(stored));
        EXPECT_EQ(ContentOf(stored), "{value=o:{isNull=b:1;};}");
    }

    // Copies share the function: none is copied, and it goes with the last holder.
    TEST_F(FunctionMTRefCountProxyTest, CopiesShareTheFunctionUntilTheLastOneGoes)
    {
        auto proxy = std::make_unique<CFunctionMTRefCountProxy>(new CCountedLine(2.0));
        const std::unique_ptr<IFunction> clone(proxy->Clone());
        const CFunctionMTRefCountProxy copy(*proxy);
        EXPECT_EQ(LiveLines(), m_LiveAtStart + 1);
        for (const double x : Grid())
        {
            EXPECT_TRUE(SameDouble(clone->Evaluate(x), proxy->Evaluate(x))) << x;
            EXPECT_TRUE(SameDouble(copy.Evaluate(x), 2.0 * x)) << x;
        }
        proxy.reset();
        EXPECT_EQ(LiveLines(), m_LiveAtStart + 1);
        EXPECT_EQ(clone->Evaluate(3.0), 6.0);
    }

    TEST_F(FunctionMTRefCountProxyTest, RoundTripsAsAFunctionMember)
    {
        const CFunctionMTRefCountProxy proxy(new CConstantFunction(4.5));
        const auto stored = Store<IFunction>(&proxy);
        for (const bool incremental : {false, true})
        {
            bool result = false;
            const auto read = Load<IFunction>(*stored, incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_STREQ(read->GetTypeName(), kProxyID);
            EXPECT_EQ(read->Evaluate(-1.0), 4.5);
        }
    }

    TEST_F(FunctionMTRefCountProxyTest, StoredEmptyMemberEmptiesTheProxy)
    {
        CMemDataObject stored;
        CFunctionMTRefCountProxy().SerializeTo(stored);
        for (const bool incremental : {false, true})
        {
            CFunctionMTRefCountProxy proxy(new CCountedLine(2.0));
            EXPECT_TRUE(incremental ? proxy.DeSerializeFrom(CIncrementalView(stored)) : proxy.DeSerializeFrom(stored));
            EXPECT_EQ(proxy.Evaluate(1.0), 0.0);
            EXPECT_EQ(LiveLines(), m_LiveAtStart);
        }
    }

    // From a full stream a missing or unreadable "value" empties the proxy and fails; from an incremental one the
    // proxy keeps its function and succeeds.
    TEST_F(FunctionMTRefCountProxyTest, UnreadableValueEmptiesFromAFullStreamAndKeepsFromAnIncrementalOne)
    {
        CMemDataObject missing;
        CMemDataObject noContent;
        noContent.WriteObject("value",
                              Writer([](IWriteDataStream& member) { return member.WriteBool("isNull", false); }));
        CMemDataObject unknownType;
        unknownType.WriteObject("value", Writer([](IWriteDataStream& member) {
                                    return member.WriteBool("isNull", false) &&
                                           member.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
                                }));
        for (const CMemDataObject* stored : {&missing, &noContent, &unknownType})
        {
            CFunctionMTRefCountProxy full(new CCountedLine(2.0));
            EXPECT_FALSE(full.DeSerializeFrom(*stored));
            EXPECT_EQ(full.Evaluate(1.0), 0.0);

            CFunctionMTRefCountProxy incremental(new CCountedLine(2.0));
            EXPECT_TRUE(incremental.DeSerializeFrom(CIncrementalView(*stored)));
            EXPECT_EQ(incremental.Evaluate(1.0), 2.0);
            EXPECT_EQ(LiveLines(), m_LiveAtStart + 1);
        }
    }

    // New content without a type is read into a copy; copies made before keep evaluating the old function.
    TEST_F(FunctionMTRefCountProxyTest, IncrementalContentChangeLeavesEarlierCopiesOnTheOldFunction)
    {
        CFunctionMTRefCountProxy proxy(new CConstantFunction(1.0));
        const std::unique_ptr<IFunction> earlier(proxy.Clone());

        CMemDataObject stored;
        stored.WriteObject("value", Writer([](IWriteDataStream& member) {
                               return member.WriteObject(
                                   BuildContentKey(kConstantFunctionID).GetCString(),
                                   Writer([](IWriteDataStream& content) { return content.WriteDouble("value", 7.0); }));
                           }));
        EXPECT_TRUE(proxy.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(proxy.Evaluate(0.0), 7.0);
        EXPECT_EQ(earlier->Evaluate(0.0), 1.0);

        // A stored type replaces the function with a new one of that type, still leaving the copy alone.
        const CConstantFunction nine(9.0);
        CMemDataObject typed;
        WriteMember(typed, "value", &nine);
        EXPECT_TRUE(proxy.DeSerializeFrom(CIncrementalView(typed)));
        EXPECT_EQ(proxy.Evaluate(0.0), 9.0);
        EXPECT_EQ(earlier->Evaluate(0.0), 1.0);
    }

    // Copies are made, evaluated and dropped on several threads at once; the last one deletes the function.
    TEST_F(FunctionMTRefCountProxyTest, CopiesLiveAndDieOnDifferentThreads)
    {
        auto proxy = std::make_unique<CFunctionMTRefCountProxy>(new CCountedLine(3.0));
        std::vector<std::unique_ptr<IFunction>> handed;
        for (int i = 0; i < 4; ++i)
            handed.emplace_back(proxy->Clone());

        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (auto& mine : handed)
        {
            threads.emplace_back([&wrong, held = std::move(mine)]() mutable {
                for (int i = 0; i < 200; ++i)
                {
                    const std::unique_ptr<IFunction> copy(held->Clone());
                    if (copy->Evaluate(2.0) != 6.0)
                        wrong.fetch_add(1);
                }
                held.reset();
            });
        }
        proxy.reset();
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
    }
} // namespace FunctionMTRefCountProxyTest
