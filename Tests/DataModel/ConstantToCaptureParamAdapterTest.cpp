/*
 * Checks what an adapter over a constant reads, whether it deletes that constant, and how a copy
 * of the adapter relates to the original. A counting subclass of CConstant keeps a static tally of
 * live instances, which the ownership tests compare with a baseline taken at their start. Their
 * inner braces matter, because the adapter's or the copy's destructor has to run before the final
 * comparison.
 */
#include "DataModel/DescriptionTestSupport.h"
#include "Pellam/DataModel/CConstantToCaptureParamAdapter.h"
#include "Pellam/Math/CConstant.h"

#include <gtest/gtest.h>

#include <memory>

namespace ConstantToCaptureParamAdapterTest
{
    using DescriptionTest::TScopedListener;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CConstantToCaptureParamAdapter;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::Math::CConstant;
    using Pellam::Math::IConstant;

    // A constant that counts its live instances, so a test sees who deleted what.
    class CCountedConstant : public CConstant
    {
    public:
        static inline int s_Live = 0;

        explicit CCountedConstant(double value) : CConstant(value) { ++s_Live; }
        // Clone goes through this constructor, so it has to count too; otherwise the destructor
        // would subtract instances that were never added.
        CCountedConstant(const CCountedConstant& other) : CConstant(other) { ++s_Live; }
        ~CCountedConstant() override { --s_Live; }

        IConstant* Clone() const override { return new CCountedConstant(*this); }
    };

    TEST(ConstantToCaptureParamAdapter, WithoutAConstantReadsZero)
    {
        // A null constant is accepted: the value reads 0, and GetInfo still returns a usable
        // description with an empty range and an empty, non-null name.
        CConstantToCaptureParamAdapter adapter(nullptr, false);
        EXPECT_EQ(adapter.GetValue(), 0.0);
        const IConstParamInfo& info = adapter.GetInfo();
        EXPECT_EQ(info.GetType(), 2);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 0.0);
        EXPECT_STREQ(info.GetName(), "");
        EXPECT_FALSE(adapter.IsCaptured());
    }

    TEST(ConstantToCaptureParamAdapter, ReadsABorrowedConstantLiveAndLeavesIt)
    {
        const int live = CCountedConstant::s_Live;
        CCountedConstant constant(1.5);
        {
            CConstantToCaptureParamAdapter adapter(&constant, false);
            EXPECT_EQ(adapter.GetValue(), 1.5);
            constant.SetValue(-4);
            EXPECT_EQ(adapter.GetValue(), -4.0) << "a formula's constant changes in place";
        }
        // The one extra instance is the local constant itself, which the borrowing adapter left
        // alone.
        EXPECT_EQ(CCountedConstant::s_Live, live + 1);
    }

    TEST(ConstantToCaptureParamAdapter, DeletesAnOwnedConstant)
    {
        const int live = CCountedConstant::s_Live;
        {
            CConstantToCaptureParamAdapter adapter(new CCountedConstant(2), true);
            EXPECT_EQ(CCountedConstant::s_Live, live + 1);
        }
        EXPECT_EQ(CCountedConstant::s_Live, live);
    }

    TEST(ConstantToCaptureParamAdapter, ACopyHoldsItsOwnClone)
    {
        const int live = CCountedConstant::s_Live;
        CCountedConstant constant(7);
        CConstantToCaptureParamAdapter adapter(&constant, false);
        {
            CConstantToCaptureParamAdapter copy(adapter);
            // Two above the baseline: the local constant and the copy's clone. The first adapter
            // borrows, so it adds none.
            EXPECT_EQ(CCountedConstant::s_Live, live + 2);
            EXPECT_NE(&copy.GetConstant(), &constant);
            constant.SetValue(8);
            EXPECT_EQ(copy.GetValue(), 7.0);
            EXPECT_EQ(adapter.GetValue(), 8.0);
        }
        EXPECT_EQ(CCountedConstant::s_Live, live + 1) << "the copy deleted its clone and nothing else";
    }

    TEST(ConstantToCaptureParamAdapter, NeverNotifiesByItself)
    {
        CCountedConstant constant(1);
        CConstantToCaptureParamAdapter adapter(&constant, false);
        TScopedListener<IEventProvider> changed(adapter.GetValueChangedEvent());
        constant.SetValue(2);
        // The new value is read through, yet no event is raised, so a listener alone would miss
        // this change.
        EXPECT_EQ(adapter.GetValue(), 2.0);
        EXPECT_EQ(changed.m_Count, 0);
    }
} // namespace ConstantToCaptureParamAdapterTest
