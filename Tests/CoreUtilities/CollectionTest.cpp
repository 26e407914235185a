/*
 * Tests two collections that store concrete elements but show them through an interface:
 * TCollection, which copies a source array, and TDynamicCollection, which keeps its elements in a
 * resizable vector. CInfo counts its live instances and can throw during a chosen copy, so leaks
 * and double deletions become visible. The fixture resets these static counters before a test and
 * expects no live instance after it.
 */
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace CollectionTest
{
    using Pellam::Containers::IConstVector;
    using Pellam::Containers::IVector;
    using Pellam::Core::CStepGrowthStrategy;
    using Pellam::Core::TNCDynamicVector;
    using Pellam::CoreUtilities::TCollection;
    using Pellam::CoreUtilities::TDynamicCollection;

    class IInfo
    {
    public:
        virtual ~IInfo() = default;
        virtual int GetId() const = 0;
        virtual void SetId(int id) = 0;
    };

    // A descriptor counting its instances; the interface is a virtual base, as in the framework's classes.
    class CInfo : public virtual IInfo
    {
    public:
        static inline int s_Live = 0;
        static inline int s_ThrowOnCopy = -1; // copy number that throws, -1 never
        static inline int s_Copies = 0;

        CInfo() { ++s_Live; }
        explicit CInfo(int id) : m_Id(id) { ++s_Live; }
        CInfo(const CInfo& other) : IInfo(), m_Id(other.m_Id)
        {
            // Copies are numbered from 0, so a value of 2 makes the third one fail. The throw
            // comes before the live count is raised because no destructor runs for an object whose
            // constructor threw.
            if (s_Copies++ == s_ThrowOnCopy)
                throw std::runtime_error("copy");
            ++s_Live;
        }
        CInfo& operator=(const CInfo& other)
        {
            m_Id = other.m_Id;
            return *this;
        }
        ~CInfo() override { --s_Live; }

        int GetId() const override { return m_Id; }
        void SetId(int id) override { m_Id = id; }

    private:
        // Marks an element that was default-constructed and never given an id; the dynamic tests
        // rely on it.
        int m_Id = -1;
    };

    class CollectionTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            CInfo::s_Live = 0;
            CInfo::s_ThrowOnCopy = -1;
            CInfo::s_Copies = 0;
        }
        void TearDown() override { EXPECT_EQ(CInfo::s_Live, 0) << "leaked or doubly deleted elements"; }
    };

    using ConstInfos = TCollection<CInfo, IInfo, IConstVector<IInfo>>;
    using Infos = TCollection<CInfo, IInfo, IVector<IInfo>>;

    TEST_F(CollectionTest, DefaultCollectionIsEmpty)
    {
        const ConstInfos infos;
        EXPECT_EQ(infos.GetCount(), 0);
        EXPECT_EQ(infos.m_Items, nullptr);

        // A null source wins over the count of 3: the collection stays empty and nothing is read.
        const ConstInfos fromNothing(nullptr, 3);
        EXPECT_EQ(fromNothing.GetCount(), 0);
    }

    TEST_F(CollectionTest, HoldsSeparateCopiesAndDeletesThem)
    {
        CInfo source[3] = {CInfo(1), CInfo(2), CInfo(3)};
        {
            Infos infos(source, 3);
            // Three source objects plus three copies.
            EXPECT_EQ(CInfo::s_Live, 6);
            const IConstVector<IInfo>& vector = infos;
            ASSERT_EQ(vector.GetCount(), 3);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(vector.GetItem(i).GetId(), i + 1);
                EXPECT_NE(&vector.GetItem(i), static_cast<const IInfo*>(&source[i]));
            }
            // Writing through the mutable interface changes the collection's copy, and the source
            // keeps its id 1.
            static_cast<IVector<IInfo>&>(infos).GetItem(0).SetId(10);
            EXPECT_EQ(source[0].GetId(), 1);
        }
        EXPECT_EQ(CInfo::s_Live, 3);
    }

    TEST_F(CollectionTest, FailedCopyLeavesNothingBehind)
    {
        CInfo source[3] = {CInfo(1), CInfo(2), CInfo(3)};
        // Copies 0 and 1 succeed and copy 2 throws. Building the source array made no copies, so
        // the numbering still starts at 0. The two finished copies must be destroyed during
        // unwinding, leaving just the three source objects.
        CInfo::s_ThrowOnCopy = 2;
        EXPECT_THROW((ConstInfos(source, 3)), std::runtime_error);
        EXPECT_EQ(CInfo::s_Live, 3);
    }

    using DynamicInfos = TDynamicCollection<CInfo, IInfo, IVector<IInfo>>;

    TEST_F(CollectionTest, DynamicCollectionHoldsElementsByValue)
    {
        {
            DynamicInfos infos(2);
            EXPECT_EQ(infos.m_Elements.GetCapacity(), 2);
            IVector<IInfo>& vector = infos;
            ASSERT_EQ(vector.GetCount(), 2);
            vector.GetItem(1).SetId(7);
            EXPECT_EQ(infos.m_Elements[1].GetId(), 7);
            // The const and the mutable accessor must refer to the same stored element, not to a
            // copy.
            EXPECT_EQ(&static_cast<const IVector<IInfo>&>(vector).GetItem(1), &vector.GetItem(1));

            // The owner resizes the storage; growing keeps the elements in use.
            infos.m_Elements.SetCount(5, false);
            // The interface reference names the collection and not its storage, so it stays valid
            // when the elements move and reports the new count at once. Element 1 keeps its id 7,
            // while the added element 4 has the default -1.
            EXPECT_EQ(vector.GetCount(), 5);
            EXPECT_EQ(vector.GetItem(1).GetId(), 7);
            EXPECT_EQ(vector.GetItem(4).GetId(), -1);
        }
        EXPECT_EQ(CInfo::s_Live, 0);
    }

    TEST_F(CollectionTest, DynamicCollectionOverANonCopyingVector)
    {
        using Storage = TNCDynamicVector<CInfo, CStepGrowthStrategy>;
        // The fourth template argument replaces the default storage, here with a vector that does
        // not copy its elements. The collection must therefore manage without copying them as
        // well.
        TDynamicCollection<CInfo, IInfo, IConstVector<IInfo>, Storage> infos(3);
        infos.GetItem(2).SetId(4);
        const IConstVector<IInfo>& vector = infos;
        EXPECT_EQ(vector.GetCount(), 3);
        EXPECT_EQ(vector.GetItem(2).GetId(), 4);
        // Exactly the three requested elements exist, so neither spare capacity nor temporaries
        // count as live objects.
        EXPECT_EQ(CInfo::s_Live, 3);
    }
} // namespace CollectionTest
