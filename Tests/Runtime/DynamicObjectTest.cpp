#include "Pellam/Core/TOwnership.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace DynamicObjectTest
{
    using Pellam::Core::TOwnership;
    using Pellam::Runtime::CDynamicObject;
    using Pellam::Runtime::IDynamicObject;
    using Pellam::Runtime::TTypeInfo;

    constexpr const char* kAlphaID = "{8C1F2E3D-4A5B-4c6d-9E0F-1A2B3C4D5E6F}";
    constexpr const char* kBetaID = "{8C1F2E3D-4A5B-4c6d-9E0F-1A2B3C4D5E70}";
    constexpr const char* kPartID = "{8C1F2E3D-4A5B-4c6d-9E0F-1A2B3C4D5E71}";

    class IAlpha
    {
    public:
        virtual int Alpha() const = 0;
        virtual ~IAlpha() = default;
    };

    class IBeta
    {
    public:
        virtual int Beta() const = 0;
        virtual ~IBeta() = default;
    };

    // Counts live instances, so holders that delete too much or too little show.
    class CPart
    {
    public:
        static inline int s_Live = 0;
        explicit CPart(int value = 0) : m_Value(value) { ++s_Live; }
        ~CPart() { --s_Live; }
        int m_Value;
    };

    // The usual shape of a dynamic object: it answers for its own interfaces with borrowing holders.
    class CGadget : public CDynamicObject, public virtual IAlpha, public virtual IBeta
    {
    public:
        CGadget()
        {
            AddInterface(new TOwnership<IAlpha>(this, 0), kAlphaID);
            AddInterface(new TOwnership<IBeta>(this, 0), kBetaID);
        }
        int Alpha() const override { return 1; }
        int Beta() const override { return 2; }
    };

    class DynamicObjectTest : public ::testing::Test
    {
    protected:
        void SetUp() override { CPart::s_Live = 0; }
        void TearDown() override { EXPECT_EQ(CPart::s_Live, 0) << "leaked parts"; }
    };

    TEST_F(DynamicObjectTest, AnswersEachInterfaceItWasGivenAndNullOtherwise)
    {
        CGadget gadget;
        IDynamicObject& object = gadget;
        const IDynamicObject& constObject = gadget;

        auto* alpha = static_cast<IAlpha*>(object.GetInterface(kAlphaID));
        ASSERT_EQ(alpha, static_cast<IAlpha*>(&gadget));
        EXPECT_EQ(alpha->Alpha(), 1);
        EXPECT_EQ(static_cast<const IBeta*>(constObject.GetInterface(kBetaID)), static_cast<const IBeta*>(&gadget));

        const char* absent[] = {kPartID, "", nullptr, "{8C1F2E3D-4A5B-4C6d-9E0F-1A2B3C4D5E6F}"};
        for (const char* id : absent)
        {
            EXPECT_EQ(object.GetInterface(id), nullptr) << (id != nullptr ? id : "null");
            EXPECT_EQ(constObject.GetInterface(id), nullptr) << (id != nullptr ? id : "null");
        }
    }

    TEST_F(DynamicObjectTest, InterfaceLookupWorksFromACopyOfTheIdentifier)
    {
        CGadget gadget;
        const std::string copy(kBetaID);
        EXPECT_EQ(gadget.GetInterface(copy.c_str()), static_cast<IBeta*>(&gadget));
    }

    TEST_F(DynamicObjectTest, DuplicateIdentifierKeepsTheFirstHolderAndDeletesTheSecond)
    {
        CDynamicObject object;
        auto* first = new CPart(1);
        ASSERT_TRUE(object.AddInterface(new TOwnership<CPart>(first, 1), kPartID));
        EXPECT_FALSE(object.AddInterface(new TOwnership<CPart>(new CPart(2), 1), kPartID));
        EXPECT_EQ(CPart::s_Live, 1);
        EXPECT_EQ(object.GetInterface(kPartID), first);

        // A borrowed object handed with a refused holder survives it.
        CPart borrowed(3);
        EXPECT_FALSE(object.AddInterface(new TOwnership<CPart>(&borrowed, 0), kPartID));
        EXPECT_EQ(CPart::s_Live, 2);
    }

    TEST_F(DynamicObjectTest, NullIdentifierOrHolderAddsNothing)
    {
        CDynamicObject object;
        EXPECT_FALSE(object.AddInterface(new TOwnership<CPart>(new CPart, 1), nullptr));
        EXPECT_EQ(CPart::s_Live, 0);
        EXPECT_FALSE(object.AddInterface(nullptr, kPartID));
        EXPECT_EQ(object.GetInterface(kPartID), nullptr);
        EXPECT_TRUE(object.AddInterface(new TOwnership<CPart>(new CPart, 1), kPartID));
    }

    TEST_F(DynamicObjectTest, RemoveInterfaceDeletesTheHolderAndFreesTheIdentifier)
    {
        CDynamicObject object;
        ASSERT_TRUE(object.AddInterface(new TOwnership<CPart>(new CPart, 1), kPartID));
        object.RemoveInterface(kBetaID);
        object.RemoveInterface(nullptr);
        EXPECT_EQ(CPart::s_Live, 1);

        object.RemoveInterface(kPartID);
        EXPECT_EQ(CPart::s_Live, 0);
        EXPECT_EQ(object.GetInterface(kPartID), nullptr);

        auto* again = new CPart;
        EXPECT_TRUE(object.AddInterface(new TOwnership<CPart>(again, 1), kPartID));
        EXPECT_EQ(object.GetInterface(kPartID), again);
    }

    TEST_F(DynamicObjectTest, DestructionDeletesOwnedObjectsOnly)
    {
        CPart borrowed;
        {
            CDynamicObject object;
            object.AddInterface(new TOwnership<CPart>(new CPart, 1), kAlphaID);
            object.AddInterface(new TOwnership<CPart>(&borrowed, 0), kBetaID);
            EXPECT_EQ(CPart::s_Live, 2);
        }
        EXPECT_EQ(CPart::s_Live, 1);
    }

    TEST_F(DynamicObjectTest, PresizedTableHoldsManyInterfaces)
    {
        constexpr int count = 200;
        CDynamicObject object(count);
        CPart parts[count];
        std::string ids[count];
        for (int i = 0; i < count; ++i)
        {
            ids[i] = "{interface-" + std::to_string(i) + "}";
            ASSERT_TRUE(object.AddInterface(new TOwnership<CPart>(&parts[i], 0), ids[i].c_str()));
        }
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(object.GetInterface(ids[i].c_str()), &parts[i]);

        CDynamicObject unsized(-1);
        EXPECT_TRUE(unsized.AddInterface(new TOwnership<CPart>(&parts[0], 0), kPartID));
    }

    TEST(DynamicObjectTypeInfoTest, RecordsOfTheDynamicObjectTypes)
    {
        EXPECT_STREQ(TTypeInfo<CDynamicObject>::GetInstance().GetName(), "CDynamicObject");
        EXPECT_STREQ(TTypeInfo<CDynamicObject>::GetInstance().GetTypeID(), "{333790A5-1B99-4191-9302-B44A3503D4E4}");
        EXPECT_STREQ(TTypeInfo<IDynamicObject>::GetInstance().GetTypeID(), "{D8677D56-C42F-4831-BB39-F0F1036244A9}");
    }
} // namespace DynamicObjectTest
