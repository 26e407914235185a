#include "Pellam/Core/IDestroy.h"
#include "Pellam/Core/OwnedPtr.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/Core/THolder.h"
#include "Pellam/Core/TOwnership.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OwnershipTest
{
    using Pellam::Core::DetachOwnership;
    using Pellam::Core::IDestroy;
    using Pellam::Core::IVoid;
    using Pellam::Core::OwnedPtr;
    using Pellam::Core::THolder;
    using Pellam::Core::TOwnership;
    using Pellam::Core::TOwnershipWithClone;
    using Pellam::CoreUtilities::TDestroyAdapter;

    class IShape
    {
    public:
        virtual ~IShape() = default;
        virtual int GetId() const = 0;
        virtual IShape* Clone() const = 0;
    };

    // Counts live instances and deletions, so that a leak or a double delete shows in the counts.
    class CShape : public virtual IShape
    {
    public:
        static inline int s_Live = 0;
        static inline int s_Deleted = 0;

        explicit CShape(int id) : m_Id(id) { ++s_Live; }
        ~CShape() override
        {
            --s_Live;
            ++s_Deleted;
        }
        int GetId() const override { return m_Id; }
        IShape* Clone() const override { return new CShape(m_Id + 100); }

    private:
        int m_Id;
    };

    class OwnershipTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            CShape::s_Live = 0;
            CShape::s_Deleted = 0;
        }
        void TearDown() override { EXPECT_EQ(CShape::s_Live, 0) << "leaked shapes"; }
    };

    TEST_F(OwnershipTest, DestructionDeletesOnlyOwnedObjects)
    {
        CShape borrowed(1);
        {
            TOwnership<IShape> owned(new CShape(2), 1);
            TOwnership<IShape> lent(&borrowed, 0);
            TOwnership<IShape> empty;
            EXPECT_EQ(empty.m_Ownership, 1);
            EXPECT_EQ(empty.m_Pointer, nullptr);
            TOwnership<IShape> ownedNull(nullptr, 1);
        }
        EXPECT_EQ(CShape::s_Deleted, 1);
        EXPECT_EQ(CShape::s_Live, 1);
    }

    TEST_F(OwnershipTest, SetReplacesAndDeletesThePreviouslyOwnedObject)
    {
        CShape* first = new CShape(1);
        CShape* second = new CShape(2);
        TOwnership<IShape> holder(first, 1);

        holder.Set(first, 1);
        EXPECT_EQ(CShape::s_Deleted, 0) << "setting the held pointer must not delete it";
        holder.Set(first, 0);
        EXPECT_EQ(holder.GetOwnership(), 0);
        holder.Set(first, 1);

        holder.Set(second, 1);
        EXPECT_EQ(CShape::s_Deleted, 1);
        EXPECT_EQ(holder.Get()->GetId(), 2);

        // A borrowed object is let go without being deleted.
        CShape local(3);
        holder.Set(&local, 0);
        EXPECT_EQ(CShape::s_Deleted, 2);
        holder.Set(nullptr, 1);
        EXPECT_EQ(CShape::s_Deleted, 2);
    }

    TEST_F(OwnershipTest, IVoidGivesTheHeldPointer)
    {
        CShape shape(1);
        TOwnership<const IShape> holder(&shape, 0);
        IVoid& asVoid = holder;
        EXPECT_EQ(asVoid.GetPointer(), static_cast<const void*>(static_cast<const IShape*>(&shape)));
        EXPECT_EQ(asVoid.GetConstPointer(), asVoid.GetPointer());

        // Owners keep holders as IDestroy and delete them that way.
        IDestroy* destroy = new TOwnership<IShape>(new CShape(2), 1);
        delete destroy;
        EXPECT_EQ(CShape::s_Deleted, 1);
    }

    TEST_F(OwnershipTest, DetachReturnsTheModeAndLeavesTheObjectAlive)
    {
        struct Case
        {
            int ownership;
        };
        for (const Case c : {Case{1}, Case{0}})
        {
            CShape* shape = new CShape(7);
            auto* holder = new TOwnership<IShape>(shape, c.ownership);
            EXPECT_EQ(DetachOwnership(holder), c.ownership);
            EXPECT_EQ(CShape::s_Live, 1);
            EXPECT_EQ(shape->GetId(), 7);
            delete shape;
        }
        EXPECT_EQ(DetachOwnership<IShape>(nullptr), 0);
    }

    TEST_F(OwnershipTest, OwnershipWithCloneCopiesHoldTheirOwnClone)
    {
        CShape borrowed(1);
        TOwnershipWithClone<const IShape> source(&borrowed, 0);
        {
            TOwnershipWithClone<const IShape> copy(source);
            ASSERT_NE(copy.Get(), nullptr);
            EXPECT_NE(copy.Get(), source.Get());
            EXPECT_EQ(copy.Get()->GetId(), 101);
            EXPECT_EQ(copy.GetOwnership(), 1);

            copy = source;
            EXPECT_EQ(CShape::s_Deleted, 1) << "the previous clone is deleted on assignment";
            copy = copy;
            EXPECT_EQ(copy.Get()->GetId(), 201);
        }
        EXPECT_EQ(CShape::s_Live, 1);

        TOwnershipWithClone<const IShape> empty;
        TOwnershipWithClone<const IShape> emptyCopy(empty);
        EXPECT_EQ(emptyCopy.Get(), nullptr);
        EXPECT_EQ(emptyCopy.GetOwnership(), 1);
    }

    TEST_F(OwnershipTest, OwnedPtrAndDestroyAdapterDeleteWhatTheyHold)
    {
        {
            OwnedPtr<IShape> owned(new CShape(1));
            OwnedPtr<IShape> none;
            EXPECT_EQ(owned->GetId(), 1);
            EXPECT_EQ(none.Get(), nullptr);
        }
        EXPECT_EQ(CShape::s_Deleted, 1);

        IDestroy* adapter = new TDestroyAdapter<IShape>(new CShape(2));
        delete adapter;
        EXPECT_EQ(CShape::s_Deleted, 2);
        delete new TDestroyAdapter<IShape>(nullptr);
        EXPECT_EQ(CShape::s_Deleted, 2);
    }

    // The held object must exist while the deriving class's other bases are built and destroyed.
    std::vector<std::string> g_Events;

    struct Tracer
    {
        explicit Tracer(const char* name) : m_Name(name) { g_Events.push_back(std::string("build ") + m_Name); }
        ~Tracer() { g_Events.push_back(std::string("destroy ") + m_Name); }
        std::string m_Name;
    };

    struct OtherBase
    {
        explicit OtherBase(const Tracer& held) { g_Events.push_back("other base sees " + held.m_Name); }
        ~OtherBase() { g_Events.push_back("destroy other base"); }
    };

    struct Widget : THolder<Tracer>, OtherBase
    {
        Widget() : THolder<Tracer>("control"), OtherBase(m_Held) {}
    };

    TEST(HolderTest, HeldObjectOutlivesTheOtherBases)
    {
        g_Events.clear();
        {
            Widget widget;
        }
        EXPECT_EQ(g_Events, (std::vector<std::string>{"build control", "other base sees control", "destroy other base",
                                                      "destroy control"}));
    }
} // namespace OwnershipTest
