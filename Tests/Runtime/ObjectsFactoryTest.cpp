/*
 * Checks the type records, the key hash, the process-wide factory registry and the factory
 * template used with it. A request goes from a class and interface identifier pair, through the
 * registry, to the factory stored for that pair, and the factory's pointer comes back as void* for
 * the caller to cast to the interface type. The shared registry works with the address of a
 * factory that belongs to the test, so a test that registers one there takes it out again before
 * the factory dies. Live and deletion counters make ownership mistakes visible.
 */
#include "RegisteredShape.h"

#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IObjectFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace RuntimeTest
{
    // The destructor has to be virtual, because a test deletes a CCountedThing through a pointer
    // to this interface; without it that delete would be undefined and the live count could not be
    // relied on.
    class ICountedThing
    {
    public:
        virtual ~ICountedThing() = default;
    };

    // Counts live instances, so a missing or extra delete shows.
    class CCountedThing : public virtual ICountedThing
    {
    public:
        // Shared by the whole program and not atomic, so the count holds for tests that run one
        // after another. TObjectFactoryTest sets it to zero before each of its tests and expects
        // zero again afterwards.
        static inline int s_Live = 0;
        CCountedThing() { ++s_Live; }
        ~CCountedThing() override { --s_Live; }
    };

    // Remembers what the registry handed over and answers with a fixed pointer.
    class CRecordingFactory : public virtual Pellam::Runtime::IObjectFactory
    {
    public:
        // The identifiers are copied into strings, so a test can compare them after the call.
        // Building a std::string from a null pointer is undefined, so both arguments must be
        // non-null here.
        void* CreateObject(const char* classID, const char* interfaceID) override
        {
            m_ClassID = classID;
            m_InterfaceID = interfaceID;
            return m_Result;
        }

        std::string m_ClassID;
        std::string m_InterfaceID;
        // Not owned: tests point it at a local int, so what CreateObject returns here must not be
        // deleted. Null is a valid setting and stands for a factory that declines to create.
        void* m_Result = nullptr;
    };
} // namespace RuntimeTest

PELLAM_DECLARE_TYPE_INFO(RuntimeTest::ICountedThing);
PELLAM_DECLARE_TYPE_INFO(RuntimeTest::CCountedThing);
// The interface and the class need different identifiers: CreatesOnlyItsOwnPair passes them in
// swapped order and expects a refusal, which equal texts would turn into a match.
PELLAM_DEFINE_TYPE_INFO(RuntimeTest::ICountedThing, "RuntimeTest::ICountedThing",
                        "{0D3C5A71-8E2F-4b6a-9D14-7C3E2B1A0F59}");
PELLAM_DEFINE_TYPE_INFO(RuntimeTest::CCountedThing, "RuntimeTest::CCountedThing",
                        "{E5A2B3C4-1D0F-4e9a-8B7C-6D5E4F3A2B10}");

namespace ObjectsFactoryTest
{
    using Pellam::Runtime::CObjectsFactory;
    using Pellam::Runtime::CreateObject;
    using Pellam::Runtime::GetObjectFactory;
    using Pellam::Runtime::IDynamicObject;
    using Pellam::Runtime::INamedObjectsFactory;
    using Pellam::Runtime::IObjectFactory;
    using Pellam::Runtime::IRTTypeInfo;
    using Pellam::Runtime::IsObjectFactoryRegistered;
    using Pellam::Runtime::RegisterObjectFactory;
    using Pellam::Runtime::TObjectFactory;
    using Pellam::Runtime::TStaticFactory;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Runtime::UnregisterObjectFactory;
    using RuntimeTest::CCountedThing;
    using RuntimeTest::CRecordingFactory;
    using RuntimeTest::ICountedThing;

    // Identifiers are matched as text, so the mixed upper and lower case digits must stay as
    // written. A scalar is registered with the same identifier as class and as interface, which is
    // why the tests pass each of these constants twice.
    constexpr const char* kFloat32 = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
    constexpr const char* kFloat64 = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
    constexpr const char* kChar = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";
    // This type has a type record like the others but no factory under its own pair, so it serves
    // to show that a record alone registers nothing.
    constexpr const char* kInt32 = "{3D11DCDA-619C-4c63-A566-527B32603438}";

    // Pairs no other test registers, so each test leaves the process-wide registry as it found it.
    constexpr const char* kTestClass = "{11111111-2222-4333-8444-555555555555}";
    constexpr const char* kTestInterface = "{AAAAAAAA-BBBB-4ccc-Addd-EEEEEEEEEEEE}";

    // One expected type record. The info pointer refers to a shared instance handed out by
    // reference, so it needs no cleanup.
    struct TypeRecordCase
    {
        const IRTTypeInfo* info;
        const char* name;
        const char* typeID;
    };

    // Compares the texts character by character, so a changed letter case in an identifier fails
    // as well. These texts are lookup keys: whoever stores or passes an identifier from this table
    // depends on its exact spelling.
    TEST(TypeInfoTest, RecordsCarryTheirNamesAndIdentifiersExactly)
    {
        const TypeRecordCase cases[] = {
            {&TTypeInfo<IDynamicObject>::GetInstance(), "Runtime::IDynamicObject",
             "{D8677D56-C42F-4831-BB39-F0F1036244A9}"},
            {&TTypeInfo<INamedObjectsFactory>::GetInstance(), "Runtime::INamedObjectsFactory",
             "{DAAB4E88-C323-49DE-A272-A0BB8AD91134}"},
            {&TTypeInfo<float>::GetInstance(), "Float32", "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}"},
            {&TTypeInfo<double>::GetInstance(), "Float64", "{78341601-E4A6-4c98-88F4-79B2619C9AE1}"},
            {&TTypeInfo<int>::GetInstance(), "Int32", "{3D11DCDA-619C-4c63-A566-527B32603438}"},
            {&TTypeInfo<unsigned int>::GetInstance(), "Uint32", "{5F2EE21E-8567-4bd1-8775-4D11BF81D15E}"},
            {&TTypeInfo<char>::GetInstance(), "char", "{48317915-FFB3-43b3-BE98-21A9441D79C3}"},
            {&TTypeInfo<unsigned char>::GetInstance(), "unsigned char", "{A96B382D-2DC3-43b7-81EA-659C058052E3}"},
            {&TTypeInfo<long>::GetInstance(), "long", "{A898C9B1-23FF-4e0f-B553-1C42BB381B19}"},
            {&TTypeInfo<unsigned long>::GetInstance(), "unsigned long", "{E92FC8A6-9D03-477b-A398-00C2F51CED99}"},
            {&TTypeInfo<bool>::GetInstance(), "bool", "{6E9BB86C-F5DD-4a4e-BEC5-1085271310E1}"},
            {&TTypeInfo<float*>::GetInstance(), "Float32*", "{BA2F0DD1-981B-4e8f-B591-D73382EBE196}"},
            {&TTypeInfo<double*>::GetInstance(), "Float64*", "{F0CDC7F7-652A-4060-9F5C-0F90E981AE6E}"},
            {&TTypeInfo<int*>::GetInstance(), "Int32*", "{0F264C9C-BBCC-4ae1-839A-F8BD15EEC075}"},
            {&TTypeInfo<unsigned int*>::GetInstance(), "Uint32*", "{5F2EE21E-8567-4bd1-8775-4D11BF81D15E}"},
            {&TTypeInfo<unsigned char*>::GetInstance(), "unsigned char*", "{CBB2F3DB-5FBB-4e6c-A371-58431A03953D}"},
            {&TTypeInfo<char*>::GetInstance(), "char*", "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}"},
            {&TTypeInfo<long*>::GetInstance(), "long*", "{2733C1C6-A8B6-4b33-9705-3E531A47E993}"},
            {&TTypeInfo<unsigned long*>::GetInstance(), "unsigned long*", "{DA1D5872-B240-47a7-B673-13255E112184}"},
            {&TTypeInfo<bool*>::GetInstance(), "bool*", "{99E4F6D8-436A-43f2-A427-80D5CB6EDAC2}"},
        };
        for (const TypeRecordCase& c : cases)
        {
            // Null is ruled out first with a fatal check, so the name can be streamed into the
            // later messages and a missing text ends the test at once.
            ASSERT_NE(c.info->GetName(), nullptr);
            ASSERT_NE(c.info->GetTypeID(), nullptr) << c.name;
            EXPECT_STREQ(c.info->GetName(), c.name);
            EXPECT_STREQ(c.info->GetTypeID(), c.typeID) << c.name;
        }
    }

    TEST(TypeInfoTest, InstanceIsSharedAndAnswersThroughTheInterface)
    {
        const IRTTypeInfo& first = TTypeInfo<double>::GetInstance();
        // Compares addresses, not contents: two calls must give the same object, so callers may
        // keep a pointer to it, as the table in the test above does.
        EXPECT_EQ(&first, &TTypeInfo<double>::GetInstance());
        EXPECT_EQ(first.GetTypeID(), TTypeInfo<double>::s_TypeID);
    }

    struct HashCase
    {
        const char* text;
        std::uint32_t hash;
    };

    // Published FNV-1a test vectors: the registry's keys must hash exactly like this.
    TEST(ObjectsFactoryKeyHashTest, MatchesPublishedFnv1aVectors)
    {
        const HashCase cases[] = {
            {"", 2166136261u}, {"a", 0xe40c292cu}, {"b", 0xe70c2de5u}, {"foobar", 0xbf9cf968u}, {"fo", 0x6222e842u},
        };
        const Pellam::CoreUtilities::CCharHash hash;
        // The cast brings the result to 32 bits before the comparison, so the check does not
        // depend on the return type of the hash. The quotes in the message make an empty text
        // visible when a case fails.
        for (const HashCase& c : cases)
            EXPECT_EQ(static_cast<std::uint32_t>(hash(c.text)), c.hash) << '"' << c.text << '"';
    }

    struct ScalarCase
    {
        const char* typeID;
        const char* name;
    };

    // Takes the three scalars through the registry from identifier to value. The created object
    // must be zero and not merely allocated, so a factory that left the memory uninitialised would
    // break this rule.
    TEST(ObjectsFactoryTest, ScalarFactoriesCreateZeroValuesByTheirOwnIdentifier)
    {
        // The inner parentheses are needed: the macro would otherwise take the comma between the
        // template arguments as a separator of its own arguments.
        ASSERT_TRUE((TStaticFactory<float, float>::registered));
        ASSERT_TRUE((TStaticFactory<double, double>::registered));
        ASSERT_TRUE((TStaticFactory<char, char>::registered));

        // The pointer arrives as void* and must be cast to the type whose identifier was asked for
        // as the interface, here float itself. The caller owns the object, and unique_ptr releases
        // it with delete.
        std::unique_ptr<float> f(static_cast<float*>(CreateObject(kFloat32, kFloat32)));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(*f, 0.0f);
        std::unique_ptr<double> d(static_cast<double*>(CreateObject(kFloat64, kFloat64)));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(*d, 0.0);
        std::unique_ptr<char> c(static_cast<char*>(CreateObject(kChar, kChar)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(*c, '\0');

        // Only the three scalars are registered, and only as themselves.
        EXPECT_FALSE(IsObjectFactoryRegistered(kInt32, kInt32));
        EXPECT_EQ(CreateObject(kInt32, kInt32), nullptr);
    }

    // One pair that must not be found. The label is streamed into each message, since the
    // identifiers may be null and could not be printed without care.
    struct PairCase
    {
        const char* label;
        const char* classID;
        const char* interfaceID;
    };

    // A lookup needs both halves in the right order and in the exact spelling. The wrong class
    // differs from the square's identifier in its last digit, C4 against C3, and the case row has
    // 4D3b where the registered interface has 4d3b. Null and empty identifiers must end in a plain
    // miss, not in a crash.
    TEST(ObjectsFactoryTest, WrongPairsCreateNothing)
    {
        const PairCase cases[] = {
            {"float class, double interface", kFloat32, kFloat64},
            {"wrong class", "{6A0D9C14-3B7E-4f21-9C8D-2E5B7A10F4C4}", RuntimeTest::kShapeInterfaceID},
            {"wrong interface", RuntimeTest::kSquareClassID, kFloat32},
            {"swapped", RuntimeTest::kShapeInterfaceID, RuntimeTest::kSquareClassID},
            // The same digits in another case are another identifier.
            {"case of one digit", RuntimeTest::kSquareClassID, "{B41E7F02-95AC-4D3b-8E61-0C9F2A7D5B18}"},
            {"null class", nullptr, RuntimeTest::kShapeInterfaceID},
            {"null interface", RuntimeTest::kSquareClassID, nullptr},
            {"empty", "", ""},
        };
        // Asks the same pair in three ways, because creation, the registered query and the factory
        // lookup have to agree that nothing is there.
        for (const PairCase& c : cases)
        {
            EXPECT_EQ(CreateObject(c.classID, c.interfaceID), nullptr) << c.label;
            EXPECT_FALSE(IsObjectFactoryRegistered(c.classID, c.interfaceID)) << c.label;
            EXPECT_EQ(GetObjectFactory(c.classID, c.interfaceID), nullptr) << c.label;
        }
    }

    TEST(ObjectsFactoryTest, FactoryRegisteredByAnUnreferencedUnitIsFoundThroughTheRegistry)
    {
        // The identifiers come from the shared header, while the classes sit in an unnamed
        // namespace of their own unit, so this check fails first if that unit's static
        // registrations did not run.
        ASSERT_TRUE(IsObjectFactoryRegistered(RuntimeTest::kSquareClassID, RuntimeTest::kShapeInterfaceID));
        // The cast goes to the interface and not to the class. The shapes inherit the interface
        // virtually, so its part may lie at another address than the object itself; a void* is
        // valid only for the type it was converted from.
        std::unique_ptr<RuntimeTest::IRegisteredShape> shape(static_cast<RuntimeTest::IRegisteredShape*>(
            CreateObject(RuntimeTest::kSquareClassID, RuntimeTest::kShapeInterfaceID)));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetCorners(), 4);

        // The second class shares the interface identifier, so the class half of the key has to
        // choose the factory: 4 corners for the square, 3 for the triangle. The triangle comes
        // from the factory made by CTriangleRegistration, not from the template.
        std::unique_ptr<RuntimeTest::IRegisteredShape> triangle(static_cast<RuntimeTest::IRegisteredShape*>(
            CreateObject(RuntimeTest::kTriangleClassID, RuntimeTest::kShapeInterfaceID)));
        ASSERT_NE(triangle, nullptr);
        EXPECT_EQ(triangle->GetCorners(), 3);
    }

    TEST(ObjectsFactoryTest, RegistryHandsTheIdentifiersToTheFactoryAndReturnsItsResult)
    {
        // Lives on the stack while the shared registry refers to it, so the pair has to be
        // unregistered before this function ends, or later lookups would reach a dead object.
        CRecordingFactory factory;
        int target = 0;
        factory.m_Result = &target;
        ASSERT_TRUE(RegisterObjectFactory(kTestClass, kTestInterface, &factory));

        // The address of a local int is enough here, because the registry passes the result on
        // without looking into it. Comparing with &target shows that the pointer is not replaced
        // or adjusted on its way.
        EXPECT_EQ(CreateObject(kTestClass, kTestInterface), &target);
        EXPECT_EQ(factory.m_ClassID, kTestClass);
        EXPECT_EQ(factory.m_InterfaceID, kTestInterface);

        // A registered factory may still answer null, for instance for a pair it does not serve.
        // The caller sees that null, so a null result does not prove that the pair is
        // unregistered.
        factory.m_Result = nullptr;
        EXPECT_EQ(CreateObject(kTestClass, kTestInterface), nullptr);

        UnregisterObjectFactory(kTestClass, kTestInterface);
    }

    // Registration does not overwrite: the second call returns false and the stored pointer is
    // still the first factory. A registrant must therefore look at the result, because after a
    // refusal its factory is not known to the registry and stays its own to release.
    TEST(ObjectsFactoryTest, SecondRegistrationOfAPairIsRefusedAndTheFirstFactoryStays)
    {
        CRecordingFactory first;
        CRecordingFactory second;
        EXPECT_TRUE(RegisterObjectFactory(kTestClass, kTestInterface, &first));
        EXPECT_FALSE(RegisterObjectFactory(kTestClass, kTestInterface, &second));
        EXPECT_EQ(GetObjectFactory(kTestClass, kTestInterface), &first);

        // The reverse pair is another key.
        EXPECT_FALSE(IsObjectFactoryRegistered(kTestInterface, kTestClass));

        UnregisterObjectFactory(kTestClass, kTestInterface);
    }

    TEST(ObjectsFactoryTest, UnregisteringLeavesTheFactoryAliveAndThePairFree)
    {
        // Heap factories leave the registry this way at exit: look up, unregister, delete.
        auto* factory = new CRecordingFactory;
        int target = 0;
        factory->m_Result = &target;
        ASSERT_TRUE(RegisterObjectFactory(kTestClass, kTestInterface, factory));

        // The pointer has to be fetched before the pair is removed, since afterwards the registry
        // can no longer supply it.
        IObjectFactory* found = GetObjectFactory(kTestClass, kTestInterface);
        ASSERT_EQ(found, factory);
        UnregisterObjectFactory(kTestClass, kTestInterface);
        EXPECT_FALSE(IsObjectFactoryRegistered(kTestClass, kTestInterface));
        EXPECT_EQ(CreateObject(kTestClass, kTestInterface), nullptr);
        // Calls the factory directly after it left the registry. The expected pointer shows that
        // unregistering dropped the entry without deleting the factory, so the delete at the end
        // of the test is the first one.
        EXPECT_EQ(found->CreateObject(kTestClass, kTestInterface), &target);

        // Removing a pair that is already gone has to do no harm, and the pair must be free to be
        // taken again, which the next registration checks.
        UnregisterObjectFactory(kTestClass, kTestInterface);
        EXPECT_TRUE(RegisterObjectFactory(kTestClass, kTestInterface, factory));
        UnregisterObjectFactory(kTestClass, kTestInterface);
        // Deletes through the interface pointer, which works because IObjectFactory has a virtual
        // destructor. This comes after the last unregistering, so the registry holds no pointer to
        // freed memory.
        delete found;
    }

    // Counts its deletions, so that a factory deleted twice or not at all shows.
    class CCountingFactory : public CRecordingFactory
    {
    public:
        // Keeps a reference to the caller's counter, because the count is read after the factory
        // itself is gone. The counter must outlive the factory.
        explicit CCountingFactory(int& deletions) : m_Deletions(deletions) {}
        ~CCountingFactory() override { ++m_Deletions; }

    private:
        int& m_Deletions;
    };

    // Follows three states of a registrant: registered, refused, and replaced by another.
    // UnregisterOwnObjectFactory compares the stored factory with the one passed in, so a unit
    // that unloads late cannot remove an entry that now belongs to somebody else.
    TEST(ObjectsFactoryTest, UnregisteringAnOwnFactoryRemovesOnlyItsOwnEntryOnce)
    {
        using Pellam::Runtime::UnregisterOwnObjectFactory;
        int deletions = 0;

        // Registered: the entry goes, the factory is deleted, a second unload does nothing.
        IObjectFactory* own = new CCountingFactory(deletions);
        ASSERT_TRUE(RegisterObjectFactory(kTestClass, kTestInterface, own));
        // The pointer is passed by reference and comes back null. That null is what makes the
        // repeated call below harmless: the deletion count stays at 1.
        UnregisterOwnObjectFactory(kTestClass, kTestInterface, own);
        EXPECT_EQ(own, nullptr);
        EXPECT_EQ(deletions, 1);
        EXPECT_FALSE(IsObjectFactoryRegistered(kTestClass, kTestInterface));
        UnregisterOwnObjectFactory(kTestClass, kTestInterface, own);
        EXPECT_EQ(deletions, 1);

        // Refused at registration (nothing kept): another registrant's entry stays, and so does its factory.
        CRecordingFactory other;
        ASSERT_TRUE(RegisterObjectFactory(kTestClass, kTestInterface, &other));
        // Null stands for a registrant that deleted its factory after the refusal and kept
        // nothing. The call must then leave the entry under this pair alone.
        IObjectFactory* refused = nullptr;
        UnregisterOwnObjectFactory(kTestClass, kTestInterface, refused);
        EXPECT_EQ(GetObjectFactory(kTestClass, kTestInterface), &other);

        // Kept but no longer in the registry: its own factory is deleted, the entry that took the pair stays.
        IObjectFactory* replaced = new CCountingFactory(deletions);
        UnregisterOwnObjectFactory(kTestClass, kTestInterface, replaced);
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(GetObjectFactory(kTestClass, kTestInterface), &other);
        UnregisterObjectFactory(kTestClass, kTestInterface);
    }

    // Each of the three arguments is refused on its own, with the other two valid, and the final
    // query shows that a refused call left no entry behind. Unregistering with null must simply
    // return.
    TEST(ObjectsFactoryTest, NullArgumentsAreRefused)
    {
        CRecordingFactory factory;
        EXPECT_FALSE(RegisterObjectFactory(nullptr, kTestInterface, &factory));
        EXPECT_FALSE(RegisterObjectFactory(kTestClass, nullptr, &factory));
        // A null factory would crash the first creation by its pair.
        EXPECT_FALSE(RegisterObjectFactory(kTestClass, kTestInterface, nullptr));
        EXPECT_FALSE(IsObjectFactoryRegistered(kTestClass, kTestInterface));
        UnregisterObjectFactory(nullptr, nullptr);
    }

    TEST(ObjectsFactoryTest, IdentifiersLongerThanGuidsWork)
    {
        // A registry of its own, so these entries cannot meet those of the shared one and need no
        // cleanup there.
        CObjectsFactory registry;
        CRecordingFactory factory;
        // With 300 and 200 characters the pair is far longer than two identifiers of 38
        // characters, so a key buffer sized for those would overflow or cut the text.
        const std::string longClass(300, 'c');
        const std::string longInterface(200, 'i');
        EXPECT_TRUE(registry.RegisterFactory(longClass.c_str(), longInterface.c_str(), &factory));
        EXPECT_FALSE(registry.RegisterFactory(longClass.c_str(), longInterface.c_str(), &factory));
        EXPECT_EQ(registry.GetFactory(longClass.c_str(), longInterface.c_str()), &factory);
        // One extra character at the end must make another key. A registry that compared a
        // shortened key would report this pair as present.
        EXPECT_FALSE(registry.IsRegistered(longClass.c_str(), (longInterface + "x").c_str()));
        registry.UnregisterFactory(longClass.c_str(), longInterface.c_str());
        EXPECT_FALSE(registry.IsRegistered(longClass.c_str(), longInterface.c_str()));
    }

    TEST(ObjectsFactoryTest, SeparatorKeepsSplitsOfTheSameTextApart)
    {
        // "ab" + "-" + "c" and "a" + "-" + "bc" are different keys.
        CObjectsFactory registry;
        CRecordingFactory factory;
        EXPECT_TRUE(registry.RegisterFactory("ab", "c", &factory));
        // Joined without a separator, both pairs would read "abc" and this query would wrongly
        // find the factory.
        EXPECT_FALSE(registry.IsRegistered("a", "bc"));
        EXPECT_TRUE(registry.IsRegistered("ab", "c"));
    }

    // Ties the live count to each test: it starts at zero and must be zero again at the end, so a
    // test that creates an object has to delete it, and an object lost on the way is reported even
    // if the test's own checks passed.
    class TObjectFactoryTest : public ::testing::Test
    {
    protected:
        void SetUp() override { CCountedThing::s_Live = 0; }
        void TearDown() override { EXPECT_EQ(CCountedThing::s_Live, 0) << "leaked objects"; }

        using Factory = TObjectFactory<CCountedThing, ICountedThing>;
        // The identifiers are taken from the type records and not repeated as text, so they are
        // the same ones the factory template is built on.
        const char* m_ClassID = TTypeInfo<CCountedThing>::GetInstance().GetTypeID();
        const char* m_InterfaceID = TTypeInfo<ICountedThing>::GetInstance().GetTypeID();
    };

    TEST_F(TObjectFactoryTest, CreatesOnlyItsOwnPair)
    {
        Factory& factory = Factory::GetInstance();
        EXPECT_EQ(&factory, &Factory::GetInstance());

        void* object = factory.CreateObject(m_ClassID, m_InterfaceID);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(CCountedThing::s_Live, 1);
        // The deletion takes the interface identifier because the void* was made from that
        // interface. The live count, back from 1 to 0, shows that the destructor really ran.
        EXPECT_TRUE(factory.DeleteObject(m_InterfaceID, object));
        EXPECT_EQ(CCountedThing::s_Live, 0);

        // Swapped, foreign and null identifiers must be refused before anything is allocated; the
        // live count of zero afterwards covers all three calls.
        EXPECT_EQ(factory.CreateObject(m_InterfaceID, m_ClassID), nullptr);
        EXPECT_EQ(factory.CreateObject(m_ClassID, kFloat32), nullptr);
        EXPECT_EQ(factory.CreateObject(nullptr, m_InterfaceID), nullptr);
        EXPECT_EQ(CCountedThing::s_Live, 0);
    }

    // A void* carries no type, so the interface identifier is the sole proof of what it points to.
    // With a wrong or null identifier the factory returns false and leaves the object untouched,
    // and the caller still owns it and can delete it properly.
    TEST_F(TObjectFactoryTest, DeleteWithAForeignInterfaceLeavesTheObjectAlive)
    {
        Factory& factory = Factory::GetInstance();
        void* object = factory.CreateObject(m_ClassID, m_InterfaceID);
        ASSERT_NE(object, nullptr);

        EXPECT_FALSE(factory.DeleteObject(m_ClassID, object));
        EXPECT_FALSE(factory.DeleteObject(nullptr, object));
        EXPECT_EQ(CCountedThing::s_Live, 1);

        EXPECT_TRUE(factory.DeleteObject(m_InterfaceID, object));
        // Deleting null under the right interface counts as success, in line with what delete does
        // for a null pointer.
        EXPECT_TRUE(factory.DeleteObject(m_InterfaceID, nullptr));
    }

    TEST_F(TObjectFactoryTest, RegisteredThroughTheRegistryCreatesByIdentifiers)
    {
        CObjectsFactory registry;
        EXPECT_TRUE(registry.RegisterFactory(m_ClassID, m_InterfaceID, &Factory::GetInstance()));
        // Cast to the interface first. The class inherits it virtually, so the way back down to
        // CCountedThing needs the dynamic_cast below; static_cast cannot go from a virtual base to
        // a derived class.
        auto* thing = static_cast<ICountedThing*>(registry.CreateObject(m_ClassID, m_InterfaceID));
        ASSERT_NE(thing, nullptr);
        EXPECT_NE(dynamic_cast<CCountedThing*>(thing), nullptr);
        // The object is released by the caller with a plain delete, without going back through the
        // factory, and the fixture then checks that the count fell to zero.
        delete thing;
    }
} // namespace ObjectsFactoryTest
