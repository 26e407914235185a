/*
 * Pins the state handling around a cascade of second-order sections with an optional first-order
 * stage: how many sections an order needs, which memories survive a change of order, and when
 * storage is reallocated. An order gives order / 2 sections, and the first-order stage takes the
 * odd remainder. Proc holds the coefficients and State the memories. The state tests fill the
 * memories, change the order and look at what is left, which separates Setup, which clears
 * everything, from SetOrder, which keeps what goes on running. GetCount is the number of sections
 * in use, GetSize the room held for them.
 */
#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <numbers>

namespace BiquadFiltersCascadeTest
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;
    using Proc = Algorithm::BiquadFiltersCascadeProc<double>;
    using State = Algorithm::BiquadFiltersCascadeState<double>;
    using SectionState = Algorithm::BiquadSectionState<double>;
    using FirstOrderState = Algorithm::BiquadFirstOrderState<double>;

    // Exact comparison is enough, as a cleared memory is set to zero and not computed.
    bool IsZero(const SectionState& s)
    {
        return s.x1 == 0 && s.x2 == 0 && s.y1 == 0 && s.y2 == 0;
    }

    bool IsZero(const FirstOrderState& s)
    {
        return s.x1 == 0 && s.y1 == 0;
    }

    // Distinct non-zero memories, so that a test sees which ones survive.
    void Scribble(State& state)
    {
        // Section 1, for example, gets 2, 3, 4, 5, which is why the tests look for x1 = 2 and y2 =
        // 5 there. The loop stops at the sections in use, so spare room is not written.
        for (int i = 0; i < state.m_Sections.GetCount(); ++i)
            state.m_Sections[i] = SectionState{i + 1.0, i + 2.0, i + 3.0, i + 4.0};
        // Negative, so these cannot be mistaken for values of a section.
        state.m_FirstOrder = FirstOrderState{-1.0, -2.0};
    }

    // Order 5 gives 2 sections, an odd stage and a step of pi / 5. Order 0 gives a step of 0
    // instead of a division by zero.
    TEST(BiquadFiltersCascadeProcTest, ConstructionSizesTheCascadeForTheOrder)
    {
        struct CCase
        {
            int order;
            int sections;
            int odd;
            double angleStep;
        };
        const CCase cases[] = {
            {0, 0, 0, 0.0},
            {1, 0, 1, std::numbers::pi},
            {2, 1, 0, std::numbers::pi / 2},
            {5, 2, 1, std::numbers::pi / 5},
            {16, 8, 0, std::numbers::pi / 16},
            // A negative order is taken as 0.
            {-3, 0, 0, 0.0},
        };
        for (const CCase& c : cases)
        {
            const Proc proc(c.order);
            EXPECT_EQ(proc.m_Sections.GetCount(), c.sections) << c.order;
            // A new cascade holds exactly the room it needs.
            EXPECT_EQ(proc.m_Sections.GetSize(), c.sections) << c.order;
            for (int i = 0; i < proc.m_Sections.GetCount(); ++i)
            {
                const auto& s = proc.m_Sections[i];
                EXPECT_TRUE(s.b0 == 0 && s.b1 == 0 && s.b2 == 0 && s.a1 == 0 && s.a2 == 0) << c.order;
            }
            EXPECT_TRUE(proc.m_FirstOrder.b0 == 0 && proc.m_FirstOrder.b1 == 0 && proc.m_FirstOrder.a1 == 0);
            EXPECT_EQ(proc.m_Odd, c.odd) << c.order;
            EXPECT_EQ(proc.m_LastSectionWeight, 0.0);
            EXPECT_EQ(proc.m_FirstOrderWeight, 0.0);
            // The step is computed, so it is compared with the few units of rounding that
            // EXPECT_DOUBLE_EQ allows.
            EXPECT_DOUBLE_EQ(proc.m_AngleStep, c.angleStep) << c.order;
        }
    }

    TEST(BiquadFiltersCascadeProcTest, CopiesCarryEveryField)
    {
        Proc proc(5);
        // Non-zero values are needed here: a field left out of the copy would otherwise keep a
        // zero that looks right.
        proc.m_Sections[1].a2 = 0.25;
        proc.m_FirstOrder.b1 = 0.5;
        proc.m_LastSectionWeight = 0.75;
        Proc copy(proc);
        EXPECT_EQ(copy.m_Sections.GetCount(), 2);
        EXPECT_EQ(copy.m_Sections[1].a2, 0.25);
        EXPECT_EQ(copy.m_FirstOrder.b1, 0.5);
        EXPECT_EQ(copy.m_LastSectionWeight, 0.75);
        EXPECT_EQ(copy.m_Odd, 1);
        EXPECT_EQ(copy.m_AngleStep, proc.m_AngleStep);

        // Order 8 starts with 4 sections, so the assignment also has to shrink the list to 2.
        Proc other(8);
        other = proc;
        EXPECT_EQ(other.m_Sections.GetCount(), 2);
        EXPECT_EQ(other.m_Sections[1].a2, 0.25);
        // Changing the source afterwards shows that the sections are copied and not shared.
        proc.m_Sections[1].a2 = 1.0;
        EXPECT_EQ(other.m_Sections[1].a2, 0.25);
    }

    class BiquadFiltersCascadeStateTest : public testing::Test
    {
    protected:
        State m_State;
    };

    TEST_F(BiquadFiltersCascadeStateTest, SetupClearsEverythingAndFitsTheStorage)
    {
        // Order 10 makes room for 5 sections, so the next Setup must also cut the storage down to
        // 2, which SetOrder does not do.
        m_State.Setup(10);
        Scribble(m_State);
        m_State.Setup(5);
        EXPECT_EQ(m_State.m_Order, 5);
        ASSERT_EQ(m_State.m_Sections.GetCount(), 2);
        EXPECT_EQ(m_State.m_Sections.GetSize(), 2);
        EXPECT_TRUE(IsZero(m_State.m_Sections[0]));
        EXPECT_TRUE(IsZero(m_State.m_Sections[1]));
        EXPECT_TRUE(IsZero(m_State.m_FirstOrder));

        // Neither order has sections, so the first-order memory is the part that could be left
        // uncleared.
        for (const int order : {0, 1})
        {
            Scribble(m_State);
            m_State.Setup(order);
            EXPECT_EQ(m_State.m_Sections.GetCount(), 0) << order;
            EXPECT_EQ(m_State.m_Sections.GetSize(), 0) << order;
            EXPECT_TRUE(IsZero(m_State.m_FirstOrder)) << order;
            EXPECT_EQ(m_State.m_Order, order);
        }
    }

    // Going from 5 to 6 adds a third section behind two running ones. Clearing the running ones
    // would restart the filter in the middle of a signal, while the new one must not start from
    // old values.
    TEST_F(BiquadFiltersCascadeStateTest, RaisingTheOrderKeepsRunningSectionsAndClearsNewOnes)
    {
        m_State.Setup(5);
        Scribble(m_State);
        m_State.SetOrder(6);
        EXPECT_EQ(m_State.m_Order, 6);
        ASSERT_EQ(m_State.m_Sections.GetCount(), 3);
        EXPECT_EQ(m_State.m_Sections[0].x1, 1.0);
        EXPECT_EQ(m_State.m_Sections[1].y2, 5.0);
        EXPECT_TRUE(IsZero(m_State.m_Sections[2]));
        // 6 is even: the first-order memory stays as it was.
        EXPECT_EQ(m_State.m_FirstOrder.x1, -1.0);
    }

    // The memory is cleared when the new order is odd and higher than the old one. 3 -> 5 clears
    // it although both are odd; 5 -> 3 and 5 -> 5 keep it, and so does a move to an even order.
    TEST_F(BiquadFiltersCascadeStateTest, FirstOrderMemoryClearsOnlyWhenAnOddOrderRises)
    {
        struct CCase
        {
            int from;
            int to;
            bool cleared;
        };
        const CCase cases[] = {{4, 5, true}, {3, 5, true}, {5, 3, false}, {5, 5, false}, {5, 6, false}, {6, 4, false}};
        for (const CCase& c : cases)
        {
            m_State.Setup(c.from);
            Scribble(m_State);
            m_State.SetOrder(c.to);
            EXPECT_EQ(IsZero(m_State.m_FirstOrder), c.cleared) << c.from << " -> " << c.to;
            EXPECT_EQ(m_State.m_Order, c.to);
            EXPECT_EQ(m_State.m_Sections.GetCount(), c.to / 2);
        }
    }

    // Lowering the order and raising it again stays in the storage: nothing is allocated, and the sections that
    // come back start from zero while the ones that stayed keep their memories.
    TEST_F(BiquadFiltersCascadeStateTest, OrderChangesWithinTheStorageDoNotAllocate)
    {
        // Takes room for 8 sections before the counter starts, so the order changes below can stay
        // inside it.
        m_State.Setup(16);
        Scribble(m_State);
        {
            PellamTest::CAllocationCounter counter;
            m_State.SetOrder(4);
            m_State.SetOrder(12);
            m_State.SetOrder(0);
            m_State.SetOrder(16);
            EXPECT_EQ(counter.GetCount(), 0);
        }
        EXPECT_EQ(m_State.m_Sections.GetSize(), 8);
        // The order passed through 0, so all 8 sections were dropped once and had to come back as
        // zeros.
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(IsZero(m_State.m_Sections[i])) << i;

        // Down to 2 sections and up to 4: sections 0 and 1 stayed in use, 2 and 3 were dropped and
        // come back cleared.
        Scribble(m_State);
        m_State.SetOrder(4);
        m_State.SetOrder(8);
        EXPECT_EQ(m_State.m_Sections[1].x1, 2.0);
        EXPECT_TRUE(IsZero(m_State.m_Sections[2]));
        EXPECT_TRUE(IsZero(m_State.m_Sections[3]));

        // Growing past the storage reallocates to exactly the new count and keeps what was there.
        m_State.SetOrder(20);
        EXPECT_EQ(m_State.m_Sections.GetSize(), 10);
        EXPECT_EQ(m_State.m_Sections[1].x1, 2.0);
        EXPECT_TRUE(IsZero(m_State.m_Sections[9]));
    }

    // The section count is held at 0, where -7 / 2 would give -3, but the order itself is kept as
    // it was given.
    TEST_F(BiquadFiltersCascadeStateTest, NegativeOrdersHaveNoSections)
    {
        m_State.Setup(-4);
        EXPECT_EQ(m_State.m_Sections.GetCount(), 0);
        m_State.Setup(4);
        m_State.SetOrder(-7);
        EXPECT_EQ(m_State.m_Sections.GetCount(), 0);
        EXPECT_EQ(m_State.m_Order, -7);
    }

    TEST_F(BiquadFiltersCascadeStateTest, CopiesAreIndependentAndKeepTheRoom)
    {
        // Leaves 3 sections in use and room for 6, so the copy shows whether the spare room is
        // carried along as well.
        m_State.Setup(12);
        m_State.SetOrder(6);
        Scribble(m_State);
        State copy(m_State);
        EXPECT_EQ(copy.m_Order, 6);
        ASSERT_EQ(copy.m_Sections.GetCount(), 3);
        EXPECT_EQ(copy.m_Sections.GetSize(), 6);
        EXPECT_EQ(copy.m_Sections[2].y2, 6.0);
        EXPECT_EQ(copy.m_FirstOrder.y1, -2.0);
        m_State.m_Sections[2].y2 = 0.0;
        EXPECT_EQ(copy.m_Sections[2].y2, 6.0);

        State assigned;
        assigned.Setup(2);
        assigned = copy;
        EXPECT_EQ(assigned.m_Sections.GetCount(), 3);
        EXPECT_EQ(assigned.m_Sections[0].x2, 2.0);
    }
} // namespace BiquadFiltersCascadeTest
