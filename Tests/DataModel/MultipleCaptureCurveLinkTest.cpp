/*
 * Checks a link that combines several source curves into one function and writes it to its
 * destination curves. The fixture wires f and g to one destination but leaves the link disabled,
 * so a test decides when the first write happens. From then on a change to a source, to the
 * operation or to the connections shows up in the destination, which the tests read by evaluating
 * it at chosen points. Further tests count live function objects, follow capture gestures, and
 * feed the link from a parameter's sampled history driven by virtual timers.
 */
#include "DataModel/FunctionValueTestSupport.h"
#include "DataModel/LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCurveFromParamOverTime.h"
#include "Pellam/DataModel/CMultipleCaptureCurveLink.h"
#include "Pellam/Math/CSweptValues.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunctionsOperation.h"
#include "Pellam/Math/TNFunctionsAggregate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace MultipleCaptureCurveLinkTest
{
    using FunctionValueTest::CCountedCurve;
    using FunctionValueTest::LiveFunctions;
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using Pellam::DataModel::Objects::CCaptureCurve;
    using Pellam::DataModel::Objects::CCurveFromParamOverTime;
    using Pellam::DataModel::Objects::CMultipleCaptureCurveLink;
    using Pellam::Math::FunctionsLibrary::Difference;
    using Pellam::Math::FunctionsLibrary::Division;
    using Pellam::Math::FunctionsLibrary::Product;
    using Pellam::Math::FunctionsLibrary::Sum;
    // Turns a plain two-argument function into an operation type, so the cases below differ in
    // nothing but the function they name.
    template <double (*Op)(double, double)> using TOperation = Pellam::Math::TFunctionsOperation<Op>;
    using COperation = Pellam::Math::TNFunctionsAggregate<Pellam::Math::IFunction>;

    // f(x) = x and g(x) = 2x combined into one destination.
    class MultipleCurveLink : public ::testing::Test
    {
    protected:
        MultipleCurveLink()
        {
            m_link.AddSource(&m_f);
            m_link.AddSource(&m_g);
            m_link.AddDestination(&m_destination);
        }

        CCaptureCurve m_f;
        CCaptureCurve m_g{new CCountedCurve(2.0), true};
        CCaptureCurve m_destination{new CCountedCurve(5.0), true};
        // Declared last and therefore destroyed first, while the curves whose addresses it holds
        // still exist.
        CMultipleCaptureCurveLink m_link;
    };

    TEST_F(MultipleCurveLink, SumsTheSourcesWhenEnabledAndFollowsThem)
    {
        EXPECT_EQ(m_destination.GetValue().Evaluate(1.0), 5.0) << "a disabled link writes nothing";
        m_link.SetEnabled(true);
        // 1.5 from f plus 3.0 from g; no operation has been set, so the sum is what the link
        // starts with.
        EXPECT_DOUBLE_EQ(m_destination.GetValue().Evaluate(1.5), 4.5);
        EXPECT_DOUBLE_EQ(m_destination.GetValue().Evaluate(-2.0), -6.0);

        // With g(x) = -x the two sources cancel, and 3 - 3 gives 0 without any further call on the
        // link.
        m_g.SetValue(CCountedCurve(-1.0));
        EXPECT_DOUBLE_EQ(m_destination.GetValue().Evaluate(3.0), 0.0);
    }

    struct OperationCase
    {
        const char* name;
        // A factory rather than an instance, so that the test owns a fresh operation which it can
        // destroy halfway through.
        std::function<COperation*()> make;
        double at2;
    };

    // Found by GoogleTest through argument-dependent lookup; without it a failing case would be
    // shown as raw bytes.
    void PrintTo(const OperationCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class MultipleCurveLinkOperation : public MultipleCurveLink, public ::testing::WithParamInterface<OperationCase>
    {};

    // At x = 2 the sources give 2 and 4. Difference and Division are the cases that depend on
    // order: 2 - 4 = -2 and 2 / 4 = 0.5, where swapped sources would give 2 and 2.
    TEST_P(MultipleCurveLinkOperation, CombinesInSourceOrderAndKeepsNoneOfTheCallersOperation)
    {
        const OperationCase& c = GetParam();
        m_link.SetEnabled(true);
        std::unique_ptr<COperation> operation(c.make());
        m_link.SetOperation(*operation);
        EXPECT_EQ(operation->GetCount(), 0) << "the caller's operation is left as it was";
        EXPECT_DOUBLE_EQ(m_destination.GetValue().Evaluate(2.0), c.at2);
        operation.reset();
        // The update started here has to combine after the caller's operation is gone. f(2)
        // becomes 6, so the results turn into 10, 2, 24 and 1.5, each different from its case's
        // first value.
        m_f.SetValue(CCountedCurve(3.0));
        EXPECT_NE(m_destination.GetValue().Evaluate(2.0), c.at2) << "the link works on its own copy";
    }

    INSTANTIATE_TEST_SUITE_P(
        Operations, MultipleCurveLinkOperation,
        ::testing::Values(OperationCase{"Sum", [] { return new TOperation<&Sum>(); }, 6.0},
                          OperationCase{"Difference", [] { return new TOperation<&Difference>(); }, -2.0},
                          OperationCase{"Product", [] { return new TOperation<&Product>(); }, 8.0},
                          OperationCase{"Division", [] { return new TOperation<&Division>(); }, 0.5}),
        [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

    // Compares the number of live counted functions before and after updates: a clone that is left
    // behind, or one deleted too often, would shift the count.
    TEST_F(MultipleCurveLink, ClonesGoWithTheDestinationAndTheLinkKeepsNone)
    {
        const int live = LiveFunctions();
        m_link.SetEnabled(true);
        // g's clone inside the destination's copy of the sum replaced the destination's own curve.
        EXPECT_EQ(LiveFunctions(), live);
        // The temporary dies at the end of this statement, so the count compares settled states:
        // new clones in g and in the destination have taken the place of the old ones.
        m_g.SetValue(CCountedCurve(4.0));
        EXPECT_EQ(LiveFunctions(), live);
        {
            CMultipleCaptureCurveLink link;
            link.AddSource(&m_g);
            link.AddSource(&m_g);
            link.SetEnabled(true);
            EXPECT_EQ(LiveFunctions(), live) << "without destinations nothing stays";
        }
    }

    TEST_F(MultipleCurveLink, ADestinationThatIsTheChangedSourceIsNotWritten)
    {
        m_link.AddDestination(&m_g);
        m_link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(m_g.GetValue().Evaluate(1.0), 3.0) << "updates not started by g write g";
        // Attached after enabling, so the write that enabling made to g is not counted.
        CScopedCounter gWritten(m_g.GetValueSetEvent());
        m_g.SetValue(CCountedCurve(1.0));
        EXPECT_EQ(gWritten.m_count, 1) << "only the test's own write";
        // f(1) + g(1) = 1 + 1: the other destination is still updated when g is left out.
        EXPECT_DOUBLE_EQ(m_destination.GetValue().Evaluate(1.0), 2.0);
    }

    TEST_F(MultipleCurveLink, WithoutSourcesTheDestinationsReceiveZeroAndAfterDisconnectNothing)
    {
        m_link.SetEnabled(true);
        m_link.DisconnectSources();
        // Destroyed before the fixture's link, which has let go of it by then through Disconnect
        // below.
        CCaptureCurve late;
        m_link.AddDestination(&late);
        EXPECT_EQ(late.GetValue().Evaluate(7.0), 0.0);
        EXPECT_EQ(m_destination.GetValue().Evaluate(7.0), 0.0);

        m_link.AddSource(&m_g);
        EXPECT_DOUBLE_EQ(late.GetValue().Evaluate(7.0), 14.0);
        m_link.Disconnect();
        EXPECT_TRUE(LinkTest::IsUnobserved(m_g));
        m_g.SetValue(CCountedCurve(1.0));
        // Neither the new g nor the product may reach late: an update would give 7 at x = 7,
        // whereas 14 is left from 2 * 7.
        m_link.SetOperation(TOperation<&Product>());
        EXPECT_DOUBLE_EQ(late.GetValue().Evaluate(7.0), 14.0);
    }

    TEST_F(MultipleCurveLink, CapturingASourceCapturesTheDestinationUntilTheLinkLetsGo)
    {
        m_link.SetEnabled(true);
        CScopedCounter captured(m_destination.GetCaptureEvent());
        CScopedCounter released(m_destination.GetReleaseEvent());
        m_f.Capture();
        EXPECT_TRUE(m_destination.IsCaptured());
        // Disabling has to end the destination's gesture although f is still captured; otherwise
        // the destination would stay captured with nobody left to release it.
        m_link.SetEnabled(false);
        EXPECT_FALSE(m_destination.IsCaptured());
        EXPECT_EQ(captured.m_count - released.m_count, 0);
        m_f.Release();
    }

    // A parameter's history as a source: every tick hands the destination the history as sampled, with the
    // number of points its duration and period give.
    TEST(MultipleCurveLinkOverTime, CarriesTheHistoryWithItsConfiguredNumberOfPoints)
    {
        // Timers and parameter come before the history that gets their addresses, so they outlive
        // it.
        LinkTest::CVirtualTimers timers;
        CTestParam param(0.0, 10.0, 3.0);
        CCurveFromParamOverTime history(&param, &timers);
        history.SetRefreshTime(100);
        history.SetDuration(1600);
        const auto& ring = dynamic_cast<const Pellam::Math::CSweptValues&>(history.GetValue());
        // 1600 of duration at one sample per 100 makes 16 points.
        ASSERT_EQ(ring.GetCapacity(), 16);

        CCaptureCurve destination;
        CMultipleCaptureCurveLink link;
        link.AddSource(&history);
        link.AddDestination(&destination);
        link.SetEnabled(true);
        CScopedCounter written(destination.GetValueChangedEvent());
        // 5000 / 100 = 50 ticks, each one write to the destination, and far more samples than the
        // 16 that fit.
        timers.Advance(5000);
        EXPECT_EQ(written.m_count, 50);
        EXPECT_EQ(ring.GetPointsCount(), 16) << "the history holds no more than its points";

        // Even a single source arrives wrapped in the operation, so the history's copy has to be
        // taken out of it as function 0.
        const auto& combined = dynamic_cast<const COperation&>(destination.GetValue());
        ASSERT_EQ(combined.GetCount(), 1);
        const auto* copy = dynamic_cast<const Pellam::Math::CSweptValues*>(combined.GetFunction(0));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetCapacity(), 16);
        EXPECT_EQ(copy->GetPointsCount(), 16);
        param.SetValue(8.0);
        timers.Advance(100);
        // x = 0 is the newest sample, already 8, while x = -1 reaches back to samples taken when
        // the parameter was still 3. The destination is read afresh because the last tick wrote it
        // again.
        EXPECT_EQ(destination.GetValue().Evaluate(0.0), 8.0);
        EXPECT_NEAR(destination.GetValue().Evaluate(-1.0), 3.0, 1e-9);
    }
} // namespace MultipleCaptureCurveLinkTest
