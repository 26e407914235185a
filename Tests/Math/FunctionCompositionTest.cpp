#include "CompositionTestSupport.h"
#include "FunctionTestSupport.h"

#include "Pellam/Math/CFunctionProxy.h"
#include "Pellam/Math/CFunctionsCombination.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

PELLAM_DEFINE_FUNCTION_CLASS(::CompositionTest::CCountedScale, ::Pellam::Math::IFunction, "CCountedScale",
                             "{4EB3448F-DC0A-4F5E-A6EE-F0D75946F7E1}");

namespace FunctionCompositionTest
{
    using namespace Pellam::Math;
    using namespace CompositionTest;
    using MathTest::Create;
    using MathTest::kBinaryFunctionID;
    using MathTest::kConstantID;
    using MathTest::kFunctionID;
    using MemDataTest::CIncrementalView;
    using MemDataTest::Writer;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::BuildContentKey;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IWriteDataStream;

    constexpr const char* kProxyID = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";
    constexpr const char* kCombinationID = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";
    constexpr const char* kCompositionID = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";
    constexpr const char* kSquareID = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";
    constexpr const char* kUnknownID = "{00000000-0000-0000-0000-000000000000}";

    template <double (*F)(double)> const IFunction& Shared()
    {
        return TFunction<F>::GetStaticInstance();
    }

    template <double (*F)(double, double)> const IBinaryFunction& SharedBinary()
    {
        return TBinaryFunction<F>::GetStaticInstance();
    }

    const IFunction& Identity()
    {
        return Shared<&FunctionsLibrary::Identity>();
    }

    // A stored member that names no type and carries only new content for a scale: what an undo step stores
    // when only the factor changed.
    void WriteScaleUpdate(IWriteDataStream& stream, const char* name, double factor)
    {
        stream.WriteObject(name, Writer([factor](IWriteDataStream& member) {
                               member.WriteBool("isNull", false);
                               return member.WriteObject(BuildContentKey(kCountedScaleID).GetCString(),
                                                         Writer([factor](IWriteDataStream& content) {
                                                             return content.WriteDouble("factor", factor);
                                                         }));
                           }));
    }

    // A composition of the given functions, in slot order; null leaves a slot empty.
    std::unique_ptr<CFunctionsComposition> Compose(std::initializer_list<const IFunction*> functions, bool owned)
    {
        auto composition = std::make_unique<CFunctionsComposition>(static_cast<int>(functions.size()), owned);
        int index = 0;
        for (const IFunction* function : functions)
            composition->SetFunction(index++, function);
        return composition;
    }

    // ---- All three classes ----

    struct SClassCase
    {
        const char* m_ClassID;
        const char* m_TypeName;
        const Pellam::Runtime::IRTTypeInfo& m_Record;
    };

    TEST(FunctionHolderClasses, AreCreatedByClassIDOnlyAsFunctionsAndStartAsTheIdentity)
    {
        const SClassCase cases[] = {
            {kProxyID, "CFunctionProxy", TTypeInfo<CFunctionProxy>::GetInstance()},
            {kCombinationID, "CFunctionsCombination", TTypeInfo<CFunctionsCombination>::GetInstance()},
            {kCompositionID, "CFunctionsComposition", TTypeInfo<CFunctionsComposition>::GetInstance()},
        };
        for (const SClassCase& c : cases)
        {
            SCOPED_TRACE(c.m_TypeName);
            EXPECT_STREQ(c.m_Record.GetName(), c.m_TypeName);
            EXPECT_STREQ(c.m_Record.GetTypeID(), c.m_ClassID);
            const auto function = Create<IFunction>(c.m_ClassID, kFunctionID);
            ASSERT_NE(function, nullptr);
            EXPECT_STREQ(function->GetTypeName(), c.m_ClassID);
            // Every factory default evaluates as x: the identity, average(x, x), or no slot at all.
            ExpectOnGrid(*function, [](double x) { return x; });
            EXPECT_EQ(Create<IFunction>(c.m_ClassID, kBinaryFunctionID), nullptr);
            EXPECT_EQ(Create<IConstant>(c.m_ClassID, kConstantID), nullptr);
        }
    }

    // Nested holders of every kind, owned and borrowed, survive a store and a read, complete or incremental, and a
    // clone, evaluating the same on the grid.
    TEST(FunctionHolderClasses, RoundTripAndCloneEvaluateTheSame)
    {
        const CLiveCountGuard guard;
        const CCountedScale scale(2.5);
        std::vector<std::unique_ptr<IFunction>> functions;
        functions.push_back(std::make_unique<CFunctionProxy>(Shared<&FunctionsLibrary::Sin>().Clone(), true));
        functions.push_back(std::make_unique<CFunctionProxy>(&scale, false));
        functions.push_back(std::make_unique<CFunctionsCombination>(
            &Shared<&FunctionsLibrary::Square>(), &Shared<&FunctionsLibrary::Exp>(),
            &SharedBinary<&FunctionsLibrary::Product>(), false));
        functions.push_back(Compose({Shared<&FunctionsLibrary::Sin>().Clone(), nullptr, scale.Clone()}, true));
        functions.push_back(
            Compose({new CFunctionsCombination(new CFunctionProxy(scale.Clone(), true),
                                               Shared<&FunctionsLibrary::Cos>().Clone(),
                                               SharedBinary<&FunctionsLibrary::Difference>().Clone(), true),
                     nullptr, Shared<&FunctionsLibrary::Tanh>().Clone()},
                    true));

        for (const auto& function : functions)
        {
            SCOPED_TRACE(function->GetTypeName());
            const auto stored = MathTest::Store<IFunction>(function.get());
            for (const bool incremental : {false, true})
            {
                bool result = false;
                const auto read = MathTest::Load<IFunction>(*stored, incremental, &result);
                EXPECT_TRUE(result);
                ASSERT_NE(read, nullptr);
                EXPECT_STREQ(read->GetTypeName(), function->GetTypeName());
                ExpectSameOnGrid(*read, *function);
            }
            const std::unique_ptr<IFunction> clone(function->Clone());
            EXPECT_STREQ(clone->GetTypeName(), function->GetTypeName());
            ExpectSameOnGrid(*clone, *function);
        }
    }

    // ---- CFunctionProxy ----

    TEST(FunctionProxy, EmptyPointerStandsForTheSharedIdentityAndItsCloneOwnsACopy)
    {
        const CFunctionProxy proxy(nullptr, true);
        EXPECT_EQ(proxy.GetFunction(), &Identity());
        EXPECT_FALSE(proxy.IsOwned());
        ExpectOnGrid(proxy, [](double x) { return x; });

        const std::unique_ptr<IFunction> clone(proxy.Clone());
        const auto* cloned = dynamic_cast<const CFunctionProxy*>(clone.get());
        ASSERT_NE(cloned, nullptr);
        EXPECT_NE(cloned->GetFunction(), &Identity());
        EXPECT_TRUE(cloned->IsOwned());
        EXPECT_STREQ(cloned->GetFunction()->GetTypeName(), Identity().GetTypeName());
        ExpectOnGrid(*clone, [](double x) { return x; });
    }

    TEST(FunctionProxy, DeletesOnlyWhatItOwns)
    {
        const CLiveCountGuard guard;
        CCountedScale borrowed(2.0);
        {
            const CFunctionProxy proxy(&borrowed, false);
            ExpectOnGrid(proxy, [](double x) { return 2.0 * x; });
            // The copy owns a fresh clone, not the borrowed object.
            const CFunctionProxy copy(proxy);
            EXPECT_NE(copy.GetFunction(), &borrowed);
            EXPECT_TRUE(copy.IsOwned());
            EXPECT_EQ(guard.Made(), 2);
        }
        EXPECT_EQ(guard.Made(), 1);
        {
            CFunctionProxy proxy(new CCountedScale(3.0), true);
            EXPECT_EQ(guard.Made(), 2);
            // Replacing an owned function deletes it; setting the same one again only changes the flag.
            proxy.SetFunction(&borrowed, false);
            EXPECT_EQ(guard.Made(), 1);
            proxy.SetFunction(&borrowed, false);
            EXPECT_EQ(guard.Made(), 1);
            proxy.SetFunction(nullptr, true);
            EXPECT_EQ(proxy.GetFunction(), &Identity());
            EXPECT_FALSE(proxy.IsOwned());
            proxy.SetFunction(new CCountedScale(4.0), true);
            EXPECT_EQ(guard.Made(), 2);
        }
        EXPECT_EQ(guard.Made(), 1);
    }

    TEST(FunctionProxy, FullReadWithoutAReadableValueFallsBackToTheIdentity)
    {
        const CLiveCountGuard guard;
        CMemDataObject unknownType;
        unknownType.WriteObject("value", Writer([](IWriteDataStream& member) {
                                    return member.WriteBool("isNull", false) && member.WriteString("type", kUnknownID);
                                }));
        const CMemDataObject empty;
        for (const CMemDataObject* stream : std::initializer_list<const CMemDataObject*>{&empty, &unknownType})
        {
            CFunctionProxy proxy(new CCountedScale(3.0), true);
            EXPECT_FALSE(proxy.DeSerializeFrom(*stream));
            EXPECT_EQ(proxy.GetFunction(), &Identity());
            EXPECT_FALSE(proxy.IsOwned());
            EXPECT_EQ(guard.Made(), 0);
        }
    }

    TEST(FunctionProxy, IncrementalReadWithoutValueKeepsTheFunction)
    {
        CFunctionProxy proxy(new CCountedScale(3.0), true);
        const CMemDataObject empty;
        EXPECT_TRUE(proxy.DeSerializeFrom(CIncrementalView(empty)));
        ExpectOnGrid(proxy, [](double x) { return 3.0 * x; });
    }

    // A stored empty member over a borrowed function: the proxy must not end up owning the borrowed object (nor
    // mark a shared instance as owned), so it takes an owned identity of its own.
    TEST(FunctionProxy, StoredEmptyMemberGivesAnOwnedIdentity)
    {
        const CLiveCountGuard guard;
        CCountedScale borrowed(2.0);
        CMemDataObject stream;
        WriteMember(stream, "value", nullptr);
        for (const IFunction* start : {static_cast<const IFunction*>(&borrowed), &Identity()})
        {
            {
                CFunctionProxy proxy(start, false);
                EXPECT_TRUE(proxy.DeSerializeFrom(stream));
                EXPECT_TRUE(proxy.IsOwned());
                EXPECT_NE(proxy.GetFunction(), start);
                EXPECT_NE(proxy.GetFunction(), &Identity());
                ExpectOnGrid(proxy, [](double x) { return x; });
            }
            EXPECT_EQ(borrowed.Evaluate(1.0), 2.0);
            EXPECT_EQ(Identity().Evaluate(1.5), 1.5);
        }
    }

    TEST(FunctionProxy, IncrementalUpdateOfABorrowedFunctionChangesAPrivateClone)
    {
        const CLiveCountGuard guard;
        CCountedScale borrowed(2.0);
        CMemDataObject stream;
        WriteScaleUpdate(stream, "value", 5.0);
        {
            CFunctionProxy proxy(&borrowed, false);
            EXPECT_TRUE(proxy.DeSerializeFrom(CIncrementalView(stream)));
            EXPECT_EQ(borrowed.m_Factor, 2.0);
            EXPECT_NE(proxy.GetFunction(), &borrowed);
            EXPECT_TRUE(proxy.IsOwned());
            ExpectOnGrid(proxy, [](double x) { return 5.0 * x; });
        }
        // The factory default reads the same way without touching the shared identity.
        CMemDataObject identityUpdate;
        identityUpdate.WriteObject("value", Writer([](IWriteDataStream& member) {
                                       member.WriteBool("isNull", false);
                                       return member.WriteObject(BuildContentKey(Identity().GetTypeName()).GetCString(),
                                                                 Writer([](IWriteDataStream&) { return true; }));
                                   }));
        const auto proxy = Create<CFunctionProxy>(kProxyID, kFunctionID);
        ASSERT_NE(proxy, nullptr);
        EXPECT_TRUE(proxy->DeSerializeFrom(CIncrementalView(identityUpdate)));
        EXPECT_NE(proxy->GetFunction(), &Identity());
        EXPECT_TRUE(proxy->IsOwned());
        ExpectOnGrid(*proxy, [](double x) { return x; });
    }

    // ---- CFunctionsCombination ----

    struct SCombinationCase
    {
        const char* m_Name;
        const IFunction& m_First;
        const IFunction& m_Second;
        const IBinaryFunction& m_Combine;
        std::function<double(double)> m_Direct;
    };

    TEST(FunctionsCombination, EvaluatesTheOperatorOverBothFunctions)
    {
        const SCombinationCase cases[] = {
            {"sin + cos", Shared<&FunctionsLibrary::Sin>(), Shared<&FunctionsLibrary::Cos>(),
             SharedBinary<&FunctionsLibrary::Sum>(), [](double x) { return std::sin(x) + std::cos(x); }},
            {"x^2 * e^x", Shared<&FunctionsLibrary::Square>(), Shared<&FunctionsLibrary::Exp>(),
             SharedBinary<&FunctionsLibrary::Product>(), [](double x) { return (x * x) * std::exp(x); }},
            {"x - x^2", Identity(), Shared<&FunctionsLibrary::Square>(), SharedBinary<&FunctionsLibrary::Difference>(),
             [](double x) { return x - x * x; }},
            {"e^x / x", Shared<&FunctionsLibrary::Exp>(), Identity(), SharedBinary<&FunctionsLibrary::Division>(),
             [](double x) { return std::exp(x) / x; }},
            {"max(|x|, -x)", Shared<&FunctionsLibrary::Abs>(), Shared<&FunctionsLibrary::Negate>(),
             SharedBinary<&FunctionsLibrary::Max>(),
             [](double x) {
                 const double a = std::fabs(x);
                 const double b = -x;
                 return b > a ? b : a;
             }},
            {"sin(x)^x", Shared<&FunctionsLibrary::Sin>(), Identity(), SharedBinary<&FunctionsLibrary::Power>(),
             [](double x) { return std::pow(std::sin(x), x); }},
        };
        for (const SCombinationCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            const CFunctionsCombination borrowed(&c.m_First, &c.m_Second, &c.m_Combine, false);
            ExpectOnGrid(borrowed, c.m_Direct);
            const CFunctionsCombination owned(c.m_First.Clone(), c.m_Second.Clone(), c.m_Combine.Clone(), true);
            ExpectOnGrid(owned, c.m_Direct);
        }
    }

    TEST(FunctionsCombination, CloneOutlivesTheCopiedCombination)
    {
        auto combination = std::make_unique<CFunctionsCombination>(
            Shared<&FunctionsLibrary::Sin>().Clone(), Shared<&FunctionsLibrary::Cos>().Clone(),
            SharedBinary<&FunctionsLibrary::Sum>().Clone(), true);
        const std::unique_ptr<IFunction> clone(combination->Clone());
        combination.reset();
        ExpectOnGrid(*clone, [](double x) { return std::sin(x) + std::cos(x); });
    }

    TEST(FunctionsCombination, DeletesOnlyWhatItOwnsAndCopiesOwnFreshClones)
    {
        const CLiveCountGuard guard;
        const CCountedScale first(2.0);
        const CCountedScale second(3.0);
        const IBinaryFunction& sum = SharedBinary<&FunctionsLibrary::Sum>();
        {
            const CFunctionsCombination borrowed(&first, &second, &sum, false);
            const CFunctionsCombination copy(borrowed);
            EXPECT_EQ(guard.Made(), 4);
            ExpectOnGrid(copy, [](double x) { return 2.0 * x + 3.0 * x; });
        }
        EXPECT_EQ(guard.Made(), 2);
        {
            const CFunctionsCombination owned(first.Clone(), second.Clone(), sum.Clone(), true);
            EXPECT_EQ(guard.Made(), 4);
        }
        EXPECT_EQ(guard.Made(), 2);
        EXPECT_EQ(sum.Evaluate(1.0, 2.0), 3.0);
    }

    TEST(FunctionsCombination, NullMembersStandForTheDefaults)
    {
        for (const bool owned : {false, true})
        {
            const CFunctionsCombination combination(nullptr, nullptr, nullptr, owned);
            ExpectOnGrid(combination, [](double x) { return (x + x) * 0.5; });
        }
    }

    // The source whose stored form the reading tests start from: 2x * 3x.
    std::unique_ptr<CMemDataObject> StoreProductOfScales()
    {
        const CFunctionsCombination source(new CCountedScale(2.0), new CCountedScale(3.0),
                                           SharedBinary<&FunctionsLibrary::Product>().Clone(), true);
        auto stream = std::make_unique<CMemDataObject>();
        EXPECT_TRUE(source.SerializeTo(*stream));
        return stream;
    }

    TEST(FunctionsCombination, FullReadPutsDefaultsInPlaceOfMissingMembers)
    {
        const CLiveCountGuard guard;
        struct SCase
        {
            const char* m_Missing;
            std::function<double(double)> m_Direct;
        };
        const SCase cases[] = {
            {"combineFunction", [](double x) { return (2.0 * x + 3.0 * x) * 0.5; }},
            {"func1", [](double x) { return x * (3.0 * x); }},
            {"func2", [](double x) { return (2.0 * x) * x; }},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.m_Missing);
            const auto stream = StoreProductOfScales();
            stream->RemoveAttribute(c.m_Missing);
            for (const bool owned : {false, true})
            {
                const auto combination =
                    owned ? std::make_unique<CFunctionsCombination>(new CCountedScale(7.0), nullptr, nullptr, true)
                          : std::make_unique<CFunctionsCombination>();
                EXPECT_FALSE(combination->DeSerializeFrom(*stream));
                ExpectOnGrid(*combination, c.m_Direct);
            }
        }
        EXPECT_EQ(SharedBinary<&FunctionsLibrary::Average>().Evaluate(1.0, 2.0), 1.5);
        EXPECT_EQ(Identity().Evaluate(2.0), 2.0);
    }

    // A stored empty member keeps the member it replaces. Over a borrowed member that would leave a borrowed
    // object under the owned flag, to be deleted later: the combination takes an owned default instead.
    TEST(FunctionsCombination, StoredEmptyMemberOverABorrowedOneGivesAnOwnedDefault)
    {
        const CLiveCountGuard guard;
        const auto stream = StoreProductOfScales();
        WriteMember(*stream, "func1", nullptr);
        WriteMember(*stream, "combineFunction", nullptr);
        const CCountedScale first(5.0);
        const CCountedScale second(7.0);
        {
            CFunctionsCombination combination(&first, &second, &SharedBinary<&FunctionsLibrary::Sum>(), false);
            EXPECT_TRUE(combination.DeSerializeFrom(*stream));
            // Identity for func1, the read 3x for func2, and the average in place of the combine function.
            ExpectOnGrid(combination, [](double x) { return (x + 3.0 * x) * 0.5; });
        }
        EXPECT_EQ(guard.Made(), 2);
        EXPECT_EQ(SharedBinary<&FunctionsLibrary::Sum>().Evaluate(1.0, 2.0), 3.0);
        {
            // An owned member stays in place.
            CFunctionsCombination combination(first.Clone(), second.Clone(),
                                              SharedBinary<&FunctionsLibrary::Sum>().Clone(), true);
            EXPECT_TRUE(combination.DeSerializeFrom(*stream));
            ExpectOnGrid(combination, [](double x) { return 5.0 * x + 3.0 * x; });
        }
    }

    TEST(FunctionsCombination, IncrementalReadIntoABorrowingCombinationChangesPrivateClones)
    {
        const CLiveCountGuard guard;
        const CCountedScale first(2.0);
        const CCountedScale second(3.0);
        CMemDataObject stream;
        WriteScaleUpdate(stream, "func2", 7.0);
        {
            CFunctionsCombination combination(&first, &second, &SharedBinary<&FunctionsLibrary::Sum>(), false);
            EXPECT_TRUE(combination.DeSerializeFrom(CIncrementalView(stream)));
            EXPECT_EQ(first.m_Factor, 2.0);
            EXPECT_EQ(second.m_Factor, 3.0);
            EXPECT_EQ(guard.Made(), 4);
            ExpectOnGrid(combination, [](double x) { return 2.0 * x + 7.0 * x; });
            const CMemDataObject nothing;
            EXPECT_TRUE(combination.DeSerializeFrom(CIncrementalView(nothing)));
            ExpectOnGrid(combination, [](double x) { return 2.0 * x + 7.0 * x; });
        }
        EXPECT_EQ(guard.Made(), 2);
        EXPECT_EQ(SharedBinary<&FunctionsLibrary::Sum>().Evaluate(1.0, 2.0), 3.0);
    }

    TEST(FunctionsCombination, FullReadReplacesMembersOfAnotherClass)
    {
        const CLiveCountGuard guard;
        const auto stream = StoreProductOfScales();
        const auto combination = Create<IFunction>(kCombinationID, kFunctionID);
        ASSERT_NE(combination, nullptr);
        EXPECT_TRUE(combination->DeSerializeFrom(*stream));
        EXPECT_EQ(guard.Made(), 2);
        ExpectOnGrid(*combination, [](double x) { return (2.0 * x) * (3.0 * x); });
    }

    // ---- CFunctionsComposition ----

    struct SCompositionCase
    {
        const char* m_Name;
        std::vector<const IFunction*> m_Slots;
        std::function<double(double)> m_Direct;
    };

    TEST(FunctionsComposition, AppliesTheNonEmptySlotsInOrder)
    {
        const CCountedScale twice(2.0);
        const SCompositionCase cases[] = {
            {"square, empty, negate",
             {&Shared<&FunctionsLibrary::Square>(), nullptr, &Shared<&FunctionsLibrary::Negate>()},
             [](double x) { return -(x * x); }},
            {"exp(sin(x)^2)",
             {&Shared<&FunctionsLibrary::Sin>(), &Shared<&FunctionsLibrary::Square>(),
              &Shared<&FunctionsLibrary::Exp>()},
             [](double x) { return std::exp(std::sin(x) * std::sin(x)); }},
            {"|2x|", {&twice, &Shared<&FunctionsLibrary::Abs>()}, [](double x) { return std::fabs(2.0 * x); }},
            {"no slot", {}, [](double x) { return x; }},
            {"empty slots only", {nullptr, nullptr}, [](double x) { return x; }},
        };
        for (const SCompositionCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CFunctionsComposition composition(static_cast<int>(c.m_Slots.size()), false);
            for (int i = 0; i < static_cast<int>(c.m_Slots.size()); ++i)
                EXPECT_TRUE(composition.SetFunction(i, c.m_Slots[static_cast<std::size_t>(i)]));
            ExpectOnGrid(composition, c.m_Direct);
        }
        const auto squareNegate =
            Compose({&Shared<&FunctionsLibrary::Square>(), nullptr, &Shared<&FunctionsLibrary::Negate>()}, false);
        EXPECT_EQ(squareNegate->Evaluate(3.0), -9.0);
    }

    TEST(FunctionsComposition, SetCountDeletesOnlyOwnedFunctionsThatLeave)
    {
        const CLiveCountGuard guard;
        {
            const auto composition = Compose({new CCountedScale(1.0), new CCountedScale(2.0), new CCountedScale(3.0),
                                              new CCountedScale(4.0), new CCountedScale(5.0)},
                                             true);
            composition->SetCount(3);
            EXPECT_EQ(composition->GetCount(), 3);
            EXPECT_EQ(guard.Made(), 3);
            composition->SetCount(5);
            EXPECT_EQ(composition->GetCount(), 5);
            EXPECT_EQ(composition->GetFunction(3), nullptr);
            EXPECT_EQ(composition->GetFunction(4), nullptr);
            composition->SetCount(-1);
            EXPECT_EQ(composition->GetCount(), 5);
            ExpectOnGrid(*composition, [](double x) { return 3.0 * (2.0 * (1.0 * x)); });
        }
        EXPECT_EQ(guard.Made(), 0);
        const CCountedScale kept(2.0);
        {
            const auto composition = Compose({&kept, &kept}, false);
            composition->SetCount(0);
        }
        EXPECT_EQ(guard.Made(), 1);
    }

    TEST(FunctionsComposition, SlotSetterFollowsTheFlag)
    {
        const CLiveCountGuard guard;
        const CCountedScale borrowed(2.0);
        {
            CFunctionsComposition owned(2, true);
            EXPECT_TRUE(owned.SetFunction(0, new CCountedScale(3.0)));
            EXPECT_TRUE(owned.SetFunction(0, new CCountedScale(4.0)));
            EXPECT_EQ(guard.Made(), 2);
            // The same function again must not be deleted under itself.
            EXPECT_TRUE(owned.SetFunction(0, owned.GetFunction(0)));
            EXPECT_EQ(guard.Made(), 2);
            const std::unique_ptr<IFunction> outside(new CCountedScale(5.0));
            EXPECT_FALSE(owned.SetFunction(2, outside.get()));
            EXPECT_FALSE(owned.SetFunction(-1, outside.get()));
            EXPECT_EQ(owned.GetFunction(2), nullptr);
            ExpectOnGrid(owned, [](double x) { return 4.0 * x; });
        }
        {
            CFunctionsComposition lent(1, false);
            EXPECT_TRUE(lent.SetFunction(0, &borrowed));
            EXPECT_TRUE(lent.SetFunction(0, nullptr));
        }
        EXPECT_EQ(guard.Made(), 1);
    }

    TEST(FunctionsComposition, CopiesOwnFreshClonesAndKeepEmptySlots)
    {
        const CLiveCountGuard guard;
        const CCountedScale a(2.0);
        const CCountedScale b(3.0);
        const auto source = Compose({&a, nullptr, &b}, false);
        {
            const CFunctionsComposition copy(*source);
            EXPECT_TRUE(copy.IsOwned());
            EXPECT_EQ(copy.GetCount(), 3);
            EXPECT_NE(copy.GetFunction(0), &a);
            EXPECT_EQ(copy.GetFunction(1), nullptr);
            EXPECT_NE(copy.GetFunction(2), &b);
            EXPECT_EQ(guard.Made(), 4);

            const std::unique_ptr<TNFunctionsAggregate<IFunction>> clone(source->CloneAggregate());
            EXPECT_EQ(clone->GetCount(), 3);
            EXPECT_EQ(clone->GetFunction(1), nullptr);
            EXPECT_EQ(guard.Made(), 6);
            ExpectSameOnGrid(*clone, *source);
        }
        EXPECT_EQ(guard.Made(), 2);
        {
            const auto target =
                Compose({new CCountedScale(5.0), new CCountedScale(6.0), new CCountedScale(7.0), nullptr}, true);
            *target = *source;
            EXPECT_EQ(target->GetCount(), 3);
            EXPECT_EQ(target->GetFunction(1), nullptr);
            EXPECT_EQ(guard.Made(), 4);
            ExpectSameOnGrid(*target, *source);

            // Assigning a borrowing aggregate to itself leaves it owning clones, the borrowed objects untouched.
            const auto self = Compose({&a, &b}, false);
            *self = *self;
            EXPECT_TRUE(self->IsOwned());
            EXPECT_NE(self->GetFunction(0), &a);
            ExpectOnGrid(*self, [](double x) { return 3.0 * (2.0 * x); });
        }
        EXPECT_EQ(guard.Made(), 2);
    }

    TEST(FunctionsComposition, RoundTripKeepsCountFunctionsAndEmptySlots)
    {
        const CLiveCountGuard guard;
        const auto source =
            Compose({Shared<&FunctionsLibrary::Square>().Clone(), nullptr, new CCountedScale(3.0)}, true);
        CMemDataObject stream;
        ASSERT_TRUE(source->SerializeTo(stream));
        for (const bool incremental : {false, true})
        {
            const auto read = Create<CFunctionsComposition>(kCompositionID, kFunctionID);
            ASSERT_NE(read, nullptr);
            if (incremental)
                EXPECT_TRUE(read->DeSerializeFrom(CIncrementalView(stream)));
            else
                EXPECT_TRUE(read->DeSerializeFrom(stream));
            ASSERT_EQ(read->GetCount(), 3);
            ASSERT_NE(read->GetFunction(0), nullptr);
            EXPECT_STREQ(read->GetFunction(0)->GetTypeName(), kSquareID);
            EXPECT_EQ(read->GetFunction(1), nullptr);
            ASSERT_NE(read->GetFunction(2), nullptr);
            EXPECT_STREQ(read->GetFunction(2)->GetTypeName(), kCountedScaleID);
            EXPECT_TRUE(read->IsOwned());
            ExpectSameOnGrid(*read, *source);
        }
    }

    TEST(FunctionsComposition, ReadWithoutFunctionsClearsAFullStreamAndKeepsAnIncrementalOne)
    {
        const CLiveCountGuard guard;
        const CMemDataObject empty;
        const auto composition = Compose({new CCountedScale(2.0), new CCountedScale(3.0)}, true);
        EXPECT_TRUE(composition->DeSerializeFrom(CIncrementalView(empty)));
        EXPECT_EQ(composition->GetCount(), 2);
        ExpectOnGrid(*composition, [](double x) { return 3.0 * (2.0 * x); });
        EXPECT_FALSE(composition->DeSerializeFrom(empty));
        EXPECT_EQ(composition->GetCount(), 0);
        EXPECT_EQ(guard.Made(), 0);
    }

    TEST(FunctionsComposition, FullReadWithAnUnknownClassClearsWithoutLeaks)
    {
        const CLiveCountGuard guard;
        CMemDataObject stream;
        stream.WriteObject("functions", Writer([](IWriteDataStream& vector) {
                               const CCountedScale scale(4.0);
                               bool written = vector.WriteInt32("itemCount", 3);
                               written = WriteMember(vector, "item0", &scale) && written;
                               written = vector.WriteObject("item1", Writer([](IWriteDataStream& member) {
                                                                return member.WriteBool("isNull", false) &&
                                                                       member.WriteString("type", kUnknownID);
                                                            })) &&
                                         written;
                               return WriteMember(vector, "item2", &scale) && written;
                           }));
        const CCountedScale lent(5.0);
        for (const bool owned : {true, false})
        {
            const auto composition = owned ? Compose({new CCountedScale(2.0), new CCountedScale(3.0)}, true)
                                           : Compose({&lent, &lent}, false);
            EXPECT_FALSE(composition->DeSerializeFrom(stream));
            EXPECT_EQ(composition->GetCount(), 0);
            EXPECT_EQ(guard.Made(), 1);
        }
    }

    TEST(FunctionsComposition, StoredEmptyItemEmptiesABorrowedSlotAndKeepsAnOwnedOne)
    {
        const CLiveCountGuard guard;
        const auto stored = Compose({nullptr, new CCountedScale(5.0)}, true);
        CMemDataObject stream;
        ASSERT_TRUE(stored->SerializeTo(stream));
        const CCountedScale a(2.0);
        const CCountedScale b(3.0);
        {
            const auto lent = Compose({&a, &b}, false);
            EXPECT_TRUE(lent->DeSerializeFrom(stream));
            EXPECT_TRUE(lent->IsOwned());
            EXPECT_EQ(lent->GetFunction(0), nullptr);
            EXPECT_NE(lent->GetFunction(1), &b);
            ExpectOnGrid(*lent, [](double x) { return 5.0 * x; });
        }
        EXPECT_EQ(guard.Made(), 3);
        {
            const auto owned = Compose({a.Clone(), b.Clone()}, true);
            const IFunction* second = owned->GetFunction(1);
            EXPECT_TRUE(owned->DeSerializeFrom(stream));
            // The scale of slot 1 is read in place; slot 0 keeps its function.
            EXPECT_EQ(owned->GetFunction(1), second);
            ExpectOnGrid(*owned, [](double x) { return 5.0 * (2.0 * x); });
        }
        EXPECT_EQ(guard.Made(), 3);
    }

    TEST(FunctionsComposition, ShorterStoredVectorDropsTheSlotsBeyondIt)
    {
        const CLiveCountGuard guard;
        const auto stored = Compose({new CCountedScale(7.0)}, true);
        CMemDataObject stream;
        ASSERT_TRUE(stored->SerializeTo(stream));
        const auto composition = Compose(
            {new CCountedScale(1.0), new CCountedScale(2.0), nullptr, Shared<&FunctionsLibrary::Exp>().Clone()}, true);
        EXPECT_TRUE(composition->DeSerializeFrom(stream));
        EXPECT_EQ(composition->GetCount(), 1);
        EXPECT_EQ(guard.Made(), 2);
        ExpectOnGrid(*composition, [](double x) { return 7.0 * x; });
    }

    TEST(FunctionsComposition, IncrementalUpdateOfBorrowedSlotsChangesPrivateClones)
    {
        const CLiveCountGuard guard;
        const CCountedScale a(2.0);
        const CCountedScale b(3.0);
        CMemDataObject stream;
        stream.WriteObject("functions", Writer([](IWriteDataStream& vector) {
                               vector.WriteInt32("itemCount", 2);
                               WriteScaleUpdate(vector, "item1", 9.0);
                               return true;
                           }));
        {
            const auto composition = Compose({&a, &b}, false);
            EXPECT_TRUE(composition->DeSerializeFrom(CIncrementalView(stream)));
            EXPECT_EQ(a.m_Factor, 2.0);
            EXPECT_EQ(b.m_Factor, 3.0);
            EXPECT_TRUE(composition->IsOwned());
            EXPECT_NE(composition->GetFunction(0), &a);
            ExpectOnGrid(*composition, [](double x) { return 9.0 * (2.0 * x); });
        }
        EXPECT_EQ(guard.Made(), 2);
    }
} // namespace FunctionCompositionTest
