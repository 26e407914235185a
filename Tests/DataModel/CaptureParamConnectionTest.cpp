/*
 * Checks a two-way connection between two parameters: a change on either side is mapped to the
 * other through range, reversal and response curve, and captures travel along. On enabling,
 * resuming or changing a setting the first side wins and is mapped onto the second. Much of the
 * code is about echoes: a write to one side raises events that lead back to the other, and this
 * has to end after one round. The curve cases therefore run twice, with ordinary test parameters
 * and with parameters whose events call listeners that are still running.
 */
#include "DataModel/LinkTestSupport.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Core/INotify.h"
#include "Pellam/DataModel/CCaptureParamConnection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/TCaptureObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace CaptureParamConnectionTest
{
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using Pellam::Core::ICommand;
    using Pellam::DataModel::eResponseCurveLinear;
    using Pellam::DataModel::eResponseCurveSquare;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::Objects::CCaptureParamConnection;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;

    // An event that calls every listener on every notification, also one that is still running, as an event
    // relayed through a proxy does: nothing in it stops an echo.
    class CReentrantEvent : public virtual Pellam::Core::IEventProvider, public virtual Pellam::Core::INotify
    {
    public:
        void AddListener(ICommand* listener) override
        {
            // Null is ignored. A listener added twice is stored twice and called twice per
            // notification.
            if (listener != nullptr)
                m_listeners.push_back(listener);
        }
        void AddListener(ICommand& listener) override { AddListener(&listener); }
        // Takes out one entry, the first found. With destroy set the listener is deleted and the
        // caller's pointer set to null even when it was not in the list, so the caller must not
        // use it afterwards.
        void RemoveListener(ICommand*& listener, bool destroy) override
        {
            auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
            if (found != m_listeners.end())
                m_listeners.erase(found);
            if (destroy)
            {
                delete listener;
                listener = nullptr;
            }
        }
        // Unlike the pointer form, this removes every entry of the listener and leaves the object
        // alive.
        void RemoveListener(ICommand& listener) override
        {
            m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
        }
        // Loops over a copy, because a listener may add or remove others or notify again
        // meanwhile, which would invalidate iterators into the member. Each listener is looked up
        // in the current list before its call, so one removed by an earlier listener, and perhaps
        // deleted, is skipped. One added meanwhile waits for the next notification.
        void Notify() const override
        {
            const std::vector<ICommand*> listeners = m_listeners;
            for (ICommand* listener : listeners)
                if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                    listener->Execute();
        }

        bool HasListeners() const { return !m_listeners.empty(); }

    private:
        std::vector<ICommand*> m_listeners;
    };

    // A clamping parameter whose events re-enter their listeners.
    class CReentrantParam : public Pellam::DataModel::TCaptureObject<IConstParamInfo, CParamInfo, CReentrantEvent>
    {
    public:
        // The limits go in before the value, since StoreValue clamps against them.
        CReentrantParam(double min, double max, double value = 0.0)
        {
            m_info.SetMax(max);
            m_info.SetMin(min);
            SetValue(value);
        }

        // Clamps before the base class stores: in 0..0.5, 0.9 becomes 0.5 and −0.4 becomes 0. The
        // base call is qualified, because a plain StoreValue would call this override again
        // without end.
        void StoreValue(double value) override
        {
            TCaptureObject::StoreValue(std::min(std::max(value, m_info.GetMin()), m_info.GetMax()));
        }
    };

    TEST(ParamConnection, StartsDisabledAndMapsTheFirstOntoTheSecondWhenEnabled)
    {
        CTestParam first(0.0, 1.0, 0.3);
        CTestParam second(0.0, 1.0, 0.9);
        // The constructor takes the second parameter before the first. Swapping them would still
        // compile, but would change which side wins on enabling.
        CCaptureParamConnection connection(&second, &first);
        EXPECT_EQ(connection.GetFirst(), &first);
        EXPECT_EQ(connection.GetSecond(), &second);
        first.SetValue(0.4);
        EXPECT_EQ(second.GetValue(), 0.9) << "disabled";

        CScopedCounter enabledChanged(connection.GetEnabledChangedEvent());
        // The 0.4 set while disabled arrives now, and the second's own 0.9 is lost.
        connection.SetEnabled(true);
        EXPECT_EQ(enabledChanged.m_count, 1);
        EXPECT_EQ(second.GetValue(), 0.4);
        second.SetValue(0.7);
        EXPECT_EQ(first.GetValue(), 0.7) << "both ways";
        first.SetValue(0.2);
        EXPECT_EQ(second.GetValue(), 0.2);
    }

    // One setting of the constraint, with the values both sides must hold after 0.8 is written to
    // the first.
    struct ConstraintCase
    {
        const char* name;
        bool constraint;
        double first, second;
    };

    // Googletest finds this through argument-dependent lookup, so failure output shows the case
    // name instead of the raw bytes of the struct.
    void PrintTo(const ConstraintCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class ParamConnectionConstraint : public ::testing::TestWithParam<ConstraintCase>
    {};

    // The second ends at 0.5, so the 0.8 is clamped there. With the constraint on, 0.5 is pushed
    // back and the first follows; with it off the sides stay apart at 0.8 and 0.5.
    TEST_P(ParamConnectionConstraint, PushesAValueTheOtherSideCannotTakeBack)
    {
        const ConstraintCase& c = GetParam();
        CTestParam first(0.0, 1.0);
        CTestParam second(0.0, 0.5);
        CCaptureParamConnection connection(&second, &first);
        connection.SetConstraint(c.constraint);
        connection.SetEnabled(true);
        first.SetValue(0.8);
        EXPECT_EQ(first.GetValue(), c.first);
        EXPECT_EQ(second.GetValue(), c.second);
    }

    // The lambda makes the name field part of the test's name, so names have to be unique within
    // the table and valid in an identifier.
    INSTANTIATE_TEST_SUITE_P(Cases, ParamConnectionConstraint,
                             ::testing::Values(ConstraintCase{"On", true, 0.5, 0.5},
                                               ConstraintCase{"Off", false, 0.8, 0.5}),
                             [](const ::testing::TestParamInfo<ConstraintCase>& info) { return info.param.name; });

    TEST(ParamConnection, ForwardsCaptureBothWaysAndReleasesOnDisable)
    {
        CTestParam first(0.0, 1.0);
        CTestParam second(0.0, 1.0);
        CCaptureParamConnection connection(&second, &first);
        first.Capture();
        connection.SetEnabled(true);
        EXPECT_TRUE(second.IsCaptured()) << "an existing gesture is forwarded on enabling";
        // The connection has to know which side it captured itself: it releases the second, while
        // the first was captured from outside and is left alone.
        connection.SetEnabled(false);
        EXPECT_FALSE(second.IsCaptured());
        EXPECT_TRUE(first.IsCaptured()) << "the user's own gesture stays";
        // Closes the user's gesture, so that the checks below start with neither side captured.
        first.Release();

        connection.SetEnabled(true);
        second.Capture();
        EXPECT_TRUE(first.IsCaptured());
        second.Release();
        EXPECT_FALSE(first.IsCaptured());
        first.Capture();
        EXPECT_TRUE(second.IsCaptured());
        first.Release();
        EXPECT_FALSE(second.IsCaptured());
    }

    TEST(ParamConnection, RelativeModeMovesTheOtherSideByTheDifference)
    {
        // Differences travel instead of values: +0.1 on the first takes the second from 0.6 to
        // 0.7, then −0.2 on the second takes the first from 0.3 to 0.1. The gap of 0.4 lasts until
        // relative mode ends and the second takes over the first's 0.1.
        CTestParam first(0.0, 1.0, 0.2);
        CTestParam second(0.0, 1.0, 0.6);
        CCaptureParamConnection connection(&second, &first);
        connection.SetDiffMode(true);
        connection.SetEnabled(true);
        EXPECT_DOUBLE_EQ(second.GetValue(), 0.6);
        first.SetValue(0.3);
        EXPECT_DOUBLE_EQ(second.GetValue(), 0.7);
        second.SetValue(0.5);
        EXPECT_DOUBLE_EQ(first.GetValue(), 0.1);
        connection.SetDiffMode(false);
        EXPECT_DOUBLE_EQ(second.GetValue(), 0.1) << "switching relative mode off maps the first at once";
    }

    TEST(ParamConnection, PausedItIgnoresBothSidesAndResumingRemaps)
    {
        CTestParam first(0.0, 1.0);
        CTestParam second(0.0, 1.0);
        CCaptureParamConnection connection(&second, &first);
        connection.SetEnabled(true);
        connection.Pause(true);
        first.SetValue(0.4);
        second.SetValue(0.9);
        EXPECT_EQ(first.GetValue(), 0.4);
        // Resuming maps in the same direction as enabling, so the second's 0.9 from the pause is
        // overwritten by the first's 0.4.
        connection.Pause(false);
        EXPECT_EQ(second.GetValue(), 0.4);
    }

    TEST(ParamConnection, ReplacingAParameterKeepsTheEnabledState)
    {
        CTestParam first(0.0, 1.0, 0.1);
        CTestParam second(0.0, 1.0);
        CTestParam other(0.0, 1.0, 0.6);
        // With one side missing the connection accepts being enabled and has nothing to map yet;
        // supplying the first later maps it at once, without enabling again.
        CCaptureParamConnection connection(&second, nullptr);
        connection.SetEnabled(true);
        EXPECT_TRUE(connection.IsEnabled());
        connection.SetFirst(&first);
        EXPECT_EQ(second.GetValue(), 0.1);
        connection.SetFirst(&other);
        EXPECT_EQ(second.GetValue(), 0.6);
        // The replaced parameter must be left completely: a listener still on it would carry the
        // 0.3 below into the second.
        EXPECT_TRUE(LinkTest::IsUnobserved(first));
        first.SetValue(0.3);
        EXPECT_EQ(second.GetValue(), 0.6);
    }

    // With the constraint on and relative mode off, the way back applies the inverse curve, so that a reversed
    // or non-linear curve cannot bounce the value between the sides, overwriting what the user set, for as long
    // as each write changes something (without end when the parameters' events do not stop echoes): a change
    // makes at most one round each way.
    struct CurveCase
    {
        const char* name;
        double firstMin, firstMax, secondMin, secondMax;
        int curve;
        bool normalized, reverse;
        // Set on one side, expected on both.
        bool setFirst;
        double set, expectedFirst, expectedSecond;
    };

    void PrintTo(const CurveCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class ParamConnectionCurve : public ::testing::TestWithParam<CurveCase>
    {
    protected:
        // A template, so that one table serves both kinds of parameter. Param has to be
        // constructible from a minimum and a maximum.
        template <class Param> void Run()
        {
            const CurveCase& c = GetParam();
            Param first(c.firstMin, c.firstMax);
            Param second(c.secondMin, c.secondMax);
            CCaptureParamConnection connection(&second, &first);
            connection.SetConstraint(true);
            connection.SetResponseCurve(c.curve);
            connection.SetNormalized(c.normalized);
            connection.SetReverse(c.reverse);
            connection.SetEnabled(true);

            // The counters start after the set-up, so writes caused by the settings and by
            // enabling are not counted.
            CScopedCounter firstWrites(first.GetValueSetEvent());
            CScopedCounter secondWrites(second.GetValueSetEvent());
            (c.setFirst ? first : second).SetValue(c.set);
            EXPECT_NEAR(first.GetValue(), c.expectedFirst, 1e-12);
            EXPECT_NEAR(second.GetValue(), c.expectedSecond, 1e-12);
            // Two allows for the write itself and one push back. In SquareClampedPushesBack the
            // first is written with 0.9 and then with the root of 0.5, about 0.7071.
            EXPECT_LE(firstWrites.m_count, 2) << "one round each way";
            EXPECT_LE(secondWrites.m_count, 2) << "one round each way";

            // The two sides agree: mapping the first again gives the second.
            const int writes = firstWrites.m_count + secondWrites.m_count;
            // Setting the same curve again is what triggers the new mapping. It may cost two more
            // writes over both sides together, and neither value may move.
            connection.SetResponseCurve(c.curve);
            EXPECT_NEAR(second.GetValue(), c.expectedSecond, 1e-12);
            EXPECT_NEAR(first.GetValue(), c.expectedFirst, 1e-12);
            EXPECT_LE(firstWrites.m_count + secondWrites.m_count, writes + 2);
        }
    };

    TEST_P(ParamConnectionCurve, TheWayBackInvertsTheCurveAndEndsAfterOneRound)
    {
        Run<CTestParam>();
    }

    // These events do not hold back nested notifications, so the limit on rounds must come from
    // the connection itself; without one there, SetValue could nest until the stack ran out.
    TEST_P(ParamConnectionCurve, EventsThatReEnterTheirListenersDoNotMakeItRecurse)
    {
        Run<CReentrantParam>();
    }

    // Reversal mirrors in the second's range whichever side is written: 0.1 on the second gives
    // 0.5 − 0.1 = 0.4 on the first. The square applies from first to second, 0.8 to 0.64, and its
    // root on the way back, 0.25 to 0.5. In the two clamped cases the value set does not survive
    // even on its own side.
    INSTANTIATE_TEST_SUITE_P(
        Cases, ParamConnectionCurve,
        ::testing::Values(
            // Mirrored in the second's range: 0.5 − 0.2 = 0.3, and 0.3 mirrors back to 0.2.
            CurveCase{"ReversedFirst", 0, 1, 0, 0.5, eResponseCurveLinear, false, true, true, 0.2, 0.2, 0.3},
            CurveCase{"ReversedSecond", 0, 1, 0, 0.5, eResponseCurveLinear, false, true, false, 0.1, 0.4, 0.1},
            CurveCase{"SquareFirst", 0, 1, 0, 1, eResponseCurveSquare, false, false, true, 0.8, 0.8, 0.64},
            CurveCase{"SquareSecond", 0, 1, 0, 1, eResponseCurveSquare, false, false, false, 0.25, 0.5, 0.25},
            // 5 → 0.5 → 0.25 → reversed 0.75 → 175; 136 → 0.36 → 0.64 → √ 0.8 → 8.
            CurveCase{"SquareNormalizedReversedFirst", 0, 10, 100, 200, eResponseCurveSquare, true, true, true, 5, 5,
                      175},
            CurveCase{"SquareNormalizedReversedSecond", 0, 10, 100, 200, eResponseCurveSquare, true, true, false, 136,
                      8, 136},
            // 0.9² = 0.81 does not fit 0..0.5: the second pushes 0.5 back through the square root.
            CurveCase{"SquareClampedPushesBack", 0, 1, 0, 0.5, eResponseCurveSquare, false, false, true, 0.9,
                      std::sqrt(0.5), 0.5},
            // Reversed into 0..0.5, 0.9 gives −0.4: the second holds 0, which mirrors back to 0.5.
            CurveCase{"ReversedClampedPushesBack", 0, 1, 0, 0.5, eResponseCurveLinear, false, true, true, 0.9, 0.5,
                      0.0}),
        [](const ::testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

    TEST(ParamConnection, NeverOwnsItsParametersAndLeavesTheirEventsBeforeItGoes)
    {
        auto first = std::make_unique<CTestParam>(0.0, 1.0);
        auto second = std::make_unique<CTestParam>(0.0, 1.0);
        {
            // The scope ends with the connection enabled and a forwarded gesture open, so its
            // destructor has both a capture and listeners on two parameters to undo.
            CCaptureParamConnection connection(second.get(), first.get());
            connection.SetEnabled(true);
            first->Capture();
            EXPECT_TRUE(second->IsCaptured());
        }
        EXPECT_FALSE(second->IsCaptured()) << "what the connection captured it released";
        EXPECT_TRUE(LinkTest::IsUnobserved(*first));
        EXPECT_TRUE(LinkTest::IsUnobserved(*second));
        // Fires value and capture events of the parameters after the connection has gone; a
        // listener left behind would run on a destroyed object.
        first->SetValue(0.5);
        second->Capture();
        first->Release();

        CCaptureParamConnection disconnected(second.get(), first.get());
        disconnected.SetEnabled(true);
        CScopedCounter enabledChanged(disconnected.GetEnabledChangedEvent());
        // Disconnect drops both pointers and the listeners but keeps the enabled flag, which
        // belongs to the connection and not to its sides.
        disconnected.Disconnect();
        EXPECT_TRUE(disconnected.IsEnabled());
        EXPECT_EQ(disconnected.GetFirst(), nullptr);
        EXPECT_EQ(disconnected.GetSecond(), nullptr);
        EXPECT_TRUE(LinkTest::IsUnobserved(*first));
        EXPECT_TRUE(LinkTest::IsUnobserved(*second));
        // Now the parameters go first while the connection lives on. The setters below must cope
        // with missing sides; mapping or releasing through an old pointer would touch freed
        // memory.
        first.reset();
        second.reset();
        disconnected.SetReverse(true);
        disconnected.SetEnabled(false);
    }
} // namespace CaptureParamConnectionTest
