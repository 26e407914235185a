#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Containers/TConstValueVectorAdapter.h"
#include "Pellam/Containers/TPointersValueVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/OwnedPtr.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Core/WrappedPtr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ValueVectorTest
{
    using Pellam::Containers::IConstValueVector;
    using Pellam::Containers::IValueVector;
    using Pellam::Containers::TConstValueVectorAdapter;
    using Pellam::Containers::TPointersValueVector;
    using Pellam::Containers::ValueVector;
    using Pellam::Core::CCharString;
    using Pellam::Core::IRefCountItem;
    using Pellam::Core::MTRefCountItem;
    using Pellam::Core::OwnedPtr;
    using Pellam::Core::RefCountItem;
    using Pellam::Core::RefCountItemPtr;
    using Pellam::Core::WrappedPtr;

    class ICurve
    {
    public:
        virtual ~ICurve() = default;
        virtual double Evaluate(double x) const = 0;
    };

    class CScale : public ICurve
    {
    public:
        static inline int s_Live = 0;
        static inline int s_Deleted = 0;

        explicit CScale(double factor) : m_Factor(factor) { ++s_Live; }
        ~CScale() override
        {
            --s_Live;
            ++s_Deleted;
        }
        double Evaluate(double x) const override { return m_Factor * x; }

    private:
        double m_Factor;
    };

    using CurveItem = IRefCountItem<const ICurve&>;
    using CurveVector = ValueVector<CurveItem&, RefCountItemPtr<const ICurve&>>;

    class SharedCurvesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            CScale::s_Live = 0;
            CScale::s_Deleted = 0;
        }
        void TearDown() override { EXPECT_EQ(CScale::s_Live, 0) << "leaked curves"; }

        // A new item whose creator's reference the caller still holds.
        static CurveItem* MakeItem(double factor)
        {
            return new RefCountItem<const ICurve&, OwnedPtr<ICurve>>(new CScale(factor));
        }
    };

    TEST(ValueVectorTest, PlainValuesThroughTheInterface)
    {
        ValueVector<double> values;
        IValueVector<double>& vector = values;
        vector.SetCount(3);
        for (int i = 0; i < 3; ++i)
            vector.SetValue(i, 0.5 * i);
        vector.SetCount(5);
        EXPECT_EQ(vector.GetCount(), 5);
        EXPECT_EQ(vector.GetValue(2), 1.0) << "growing keeps the values in use";
        vector.SetCount(-1);
        EXPECT_EQ(vector.GetCount(), 0);
    }

    TEST(ValueVectorTest, BorrowedTextsStayTheCallers)
    {
        char text[] = "abc";
        ValueVector<const char*> texts(1);
        texts.SetValue(0, text);
        EXPECT_EQ(texts.GetValue(0), text);
    }

    TEST(ValueVectorTest, StringSlotsCopyTheText)
    {
        ValueVector<const char*, CCharString> texts;
        texts.SetCount(2);
        EXPECT_STREQ(texts.GetValue(1), "") << "a slot never written reads as the empty text";

        char buffer[] = "gain";
        texts.SetValue(0, buffer);
        std::strcpy(buffer, "pan!");
        EXPECT_STREQ(texts.GetValue(0), "gain");

        texts.SetValue(1, nullptr);
        ASSERT_NE(texts.GetValue(1), nullptr);
        EXPECT_STREQ(texts.GetValue(1), "");

        texts.SetCount(4);
        EXPECT_STREQ(texts.GetValue(0), "gain") << "growing keeps the texts in use";

        ValueVector<const char*, CCharString> copy(texts);
        texts.SetValue(0, "changed");
        EXPECT_EQ(copy.GetCount(), 4);
        EXPECT_STREQ(copy.GetValue(0), "gain") << "a copy holds its own texts";
    }

    TEST(ValueVectorTest, WrappedPointersDesignateTheCallersObjects)
    {
        CScale twice(2.0);
        CScale thrice(3.0);
        ValueVector<const ICurve&, WrappedPtr<const ICurve>> curves(2);
        curves.SetValue(0, twice);
        curves.SetValue(1, thrice);
        EXPECT_EQ(&curves.GetValue(0), &twice);
        EXPECT_EQ(curves.GetValue(1).Evaluate(2.0), 6.0);

        ValueVector<const ICurve&, WrappedPtr<const ICurve>> copy(curves);
        EXPECT_EQ(&copy.GetValue(1), &thrice);
    }

    TEST_F(SharedCurvesTest, EachSlotHoldsOneReference)
    {
        CurveItem* item = MakeItem(2.0);
        {
            CurveVector curves(3);
            curves.SetValue(0, *item);
            curves.SetValue(2, *item);
            EXPECT_EQ(item->GetRefCount(), 3);

            curves.SetValue(0, *item);
            EXPECT_EQ(item->GetRefCount(), 3) << "storing the held item again changes nothing";

            // Even with the creator's reference gone, a slot that is set to its own item keeps it alive.
            item->Release();
            curves.SetValue(2, curves.GetValue(2));
            EXPECT_EQ(item->GetRefCount(), 2);
            EXPECT_EQ(curves.GetValue(2).GetValue().Evaluate(1.5), 3.0);
        }
        EXPECT_EQ(CScale::s_Deleted, 1) << "destroying the vector releases each held item once";
    }

    TEST_F(SharedCurvesTest, ReplacingASlotReleasesTheOldItem)
    {
        CurveItem* first = MakeItem(1.0);
        CurveItem* second = MakeItem(2.0);
        CurveVector curves(1);
        curves.SetValue(0, *first);
        first->Release();
        curves.SetValue(0, *second);
        second->Release();
        EXPECT_EQ(CScale::s_Deleted, 1);
        EXPECT_EQ(&curves.GetValue(0), second);
    }

    TEST_F(SharedCurvesTest, CountChangesKeepOrDropReferences)
    {
        CurveItem* item = MakeItem(1.0);
        CurveVector curves(2);
        curves.SetValue(0, *item);
        curves.SetValue(1, *item);
        item->Release();

        // Within the capacity the slot beyond the count still holds its reference.
        curves.SetCount(1);
        EXPECT_EQ(item->GetRefCount(), 2);

        // A reallocation keeps slot 0 and lets the old block go, so only that slot still refers to the item;
        // the new slots are empty.
        curves.SetCount(4);
        EXPECT_EQ(item->GetRefCount(), 1);
        EXPECT_EQ(&curves.GetValue(0), item);

        {
            CurveVector copy(curves);
            EXPECT_EQ(item->GetRefCount(), 2);
        }
        EXPECT_EQ(item->GetRefCount(), 1);

        curves.SetCount(0);
        EXPECT_EQ(CScale::s_Deleted, 1) << "shrinking to nothing frees the block and its references";
    }

    TEST_F(SharedCurvesTest, GrowingGivesEmptySlots)
    {
        // The storage is protected: a derived view tells empty slots apart.
        struct View : CurveVector
        {
            bool IsEmpty(int index) const { return m_Values[index].Get() == nullptr; }
        };
        CurveItem* item = MakeItem(1.0);
        View curves;
        curves.SetCount(1);
        curves.SetValue(0, *item);
        item->Release();
        curves.SetCount(3);
        EXPECT_FALSE(curves.IsEmpty(0));
        EXPECT_TRUE(curves.IsEmpty(1));
        EXPECT_TRUE(curves.IsEmpty(2));
        EXPECT_EQ(item->GetRefCount(), 1);
    }

    TEST(SharedTextsTest, SlotsAndWindowsShareOneText)
    {
        using TextItem = IRefCountItem<const char*>;
        using Texts = ValueVector<TextItem&, RefCountItemPtr<const char*>>;

        TextItem* item = new MTRefCountItem<const char*, CCharString>("band1");
        {
            Texts texts(3);
            for (int i = 0; i < 3; ++i)
                texts.SetValue(i, *item);
            EXPECT_EQ(item->Release(), 3);

            const TConstValueVectorAdapter<TextItem&> window(&texts, 1, 2);
            ASSERT_EQ(window.GetCount(), 2);
            EXPECT_STREQ(window.GetValue(1).GetValue(), "band1");
            EXPECT_EQ(item->GetRefCount(), 3) << "a window takes no reference";
        }
        // The last slot deleted the item; the sanitizers report a leak or a double release.
    }

    TEST(PointersValueVectorTest, ReadsTheOwnersObjectsAndNeverDeletesThem)
    {
        CScale::s_Deleted = 0;
        {
            CScale twice(2.0);
            CScale thrice(3.0);
            {
                TPointersValueVector<const ICurve> curves;
                curves.m_Pointers.SetCount(2, false);
                curves.m_Pointers[0] = &twice;
                curves.m_Pointers[1] = &thrice;
                const IConstValueVector<const ICurve&>& vector = curves;
                EXPECT_EQ(vector.GetCount(), 2);
                EXPECT_EQ(&vector.GetValue(1), &thrice);
            }
            EXPECT_EQ(CScale::s_Deleted, 0);
        }
    }
} // namespace ValueVectorTest
