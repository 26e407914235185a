/*
 * Checks the link that copies a source parameter to a destination, and at the end its counterpart
 * for strings. A source change passes through curve, ranges and reversal and ends as a write to
 * the destination, which clamps it to its own range; captures are forwarded alongside. Enabling,
 * resuming and replacing an end bring the destination up to date without waiting for the next
 * source event. The link holds plain pointers, so an end may be destroyed only after the link has
 * been disconnected from it or is gone.
 */
#include "DataModel/LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureParamLink.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCaptureStringLink.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace CaptureParamLinkTest
{
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using Pellam::DataModel::eResponseCurveSquare;
    using Pellam::DataModel::Objects::CCaptureParamLink;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CCaptureStringLink;

    // A curve that counts the instances alive, so that a test sees who deleted it.
    class CCountedCurve : public Pellam::Math::IFunction
    {
    public:
        explicit CCountedCurve(double factor) : m_factor(factor) { ++s_live; }
        // Written out because the implicit copy constructor would not count, while the destructor
        // would still subtract, leaving the total too low after each copy.
        CCountedCurve(const CCountedCurve& other) : m_factor(other.m_factor) { ++s_live; }
        ~CCountedCurve() override { --s_live; }

        double Evaluate(double x) const override { return m_factor * x; }
        // The clone is a new heap object that the caller has to delete, and it counts as one more
        // live instance.
        Pellam::Math::IFunction* Clone() const override { return new CCountedCurve(*this); }
        const char* GetTypeName() const override { return "{00000000-0000-0000-0000-000000000000}"; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return false; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return false; }

        // Shared by all instances. The ownership test compares with the count at its start and not
        // with zero, so it does not depend on curves alive elsewhere.
        static inline int s_live = 0;

    private:
        double m_factor;
    };

    class ParamLink : public ::testing::Test
    {
    protected:
        // Several tests rely on the 0.25: reversed it gives 0.75, squared 0.0625 and doubled 0.5.
        // The destination starts at a different value, so that a first write shows.
        CTestParam m_source{0.0, 1.0, 0.25};
        CTestParam m_destination{0.0, 1.0, 0.0};
    };

    TEST_F(ParamLink, StartsDisabledAndCopiesTheSourceWhenEnabled)
    {
        CScopedCounter written(m_destination.GetValueSetEvent());
        CCaptureParamLink link(&m_source, &m_destination);
        EXPECT_FALSE(link.IsEnabled());
        m_source.SetValue(0.5);
        EXPECT_EQ(written.m_count, 0) << "a disabled link writes nothing";
        EXPECT_EQ(m_destination.GetValue(), 0.0);

        CScopedCounter enabledChanged(link.GetEnabledChangedEvent());
        link.SetEnabled(true);
        EXPECT_EQ(m_destination.GetValue(), 0.5) << "the first update comes with enabling";
        EXPECT_EQ(enabledChanged.m_count, 1);
        // Enabling an enabled link is no change of state, so the count stays at one.
        link.SetEnabled(true);
        EXPECT_EQ(enabledChanged.m_count, 1);

        m_source.SetValue(0.75);
        EXPECT_EQ(m_destination.GetValue(), 0.75);
    }

    TEST_F(ParamLink, SettingsWriteTheMappingEvenBeforeEnabling)
    {
        CCaptureParamLink link(&m_source, &m_destination);
        // The setters used here write the mapped value although the link is disabled: 1 − 0.25 =
        // 0.75, later 0.25² = 0.0625. Being disabled stops the link from following the source, not
        // from applying a setting, so a sequence of settings can pass intermediate values through
        // the destination.
        link.SetReverse(true);
        EXPECT_EQ(m_destination.GetValue(), 0.75);
        link.SetReverse(false);
        link.SetResponseCurve(eResponseCurveSquare);
        EXPECT_DOUBLE_EQ(m_destination.GetValue(), 0.0625);
        EXPECT_FALSE(link.IsEnabled());
    }

    // Ranges and flags for one link, the source's value, and what the destination must hold after
    // enabling.
    struct MapCase
    {
        const char* name;
        double sourceMin, sourceMax, destinationMin, destinationMax;
        bool normalized, reverse;
        double source, expected;
    };

    void PrintTo(const MapCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class ParamLinkMap : public ::testing::TestWithParam<MapCase>
    {};

    TEST_P(ParamLinkMap, MapsThroughRangesAndReversal)
    {
        const MapCase& c = GetParam();
        CTestParam source(c.sourceMin, c.sourceMax, c.source);
        CTestParam destination(c.destinationMin, c.destinationMax);
        CCaptureParamLink link(&source, &destination);
        link.SetNormalized(c.normalized);
        link.SetReverse(c.reverse);
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(destination.GetValue(), c.expected);
    }

    // Normalized, 2 in 0..10 is 0.2 and gives 120 in 100..200; reversed it is 0.8 and gives 180.
    // Without normalizing, the value passes as it is, so 5 is cut to 1 by a destination of 0..1. A
    // source range of 3..3 has no width to divide by: the value counts by its distance from the
    // minimum, 3 − 3 = 0, and lands on the destination's minimum.
    INSTANTIATE_TEST_SUITE_P(Cases, ParamLinkMap,
                             ::testing::Values(MapCase{"NormalizedReversed", 0, 10, 100, 200, true, true, 2, 180},
                                               MapCase{"Normalized", 0, 10, 100, 200, true, false, 2, 120},
                                               MapCase{"PlainReversed", 0, 1, 0, 1, false, true, 0.25, 0.75},
                                               MapCase{"PlainClampedByTheDestination", 0, 10, 0, 1, false, false, 5, 1},
                                               MapCase{"SinglePointSourceIsAnOffset", 3, 3, 0, 10, true, false, 3, 0}),
                             [](const ::testing::TestParamInfo<MapCase>& info) { return info.param.name; });

    TEST_F(ParamLink, RelativeModeMovesByTheDifferenceAndSwitchingItOffWritesTheAbsoluteValue)
    {
        // The pair starts at 0.2 and 0.1. The source's +0.3 then gives 0.4 and its +0.5 gives 0.9;
        // switching relative mode off drops the offset and writes the source's own 1.0.
        m_source.SetValue(0.2);
        m_destination.SetValue(0.1);
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetDiffMode(true);
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(m_destination.GetValue(), 0.1) << "enabling starts from zero difference";
        m_source.SetValue(0.5);
        EXPECT_DOUBLE_EQ(m_destination.GetValue(), 0.4);
        m_source.SetValue(1.0);
        EXPECT_DOUBLE_EQ(m_destination.GetValue(), 0.9);
        link.SetDiffMode(false);
        EXPECT_EQ(m_destination.GetValue(), 1.0);
    }

    TEST_F(ParamLink, RelativeModeKeepsTheDestinationInsideItsRange)
    {
        m_destination.SetValue(0.9);
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetDiffMode(true);
        link.SetEnabled(true);
        // 0.9 plus the step of 0.5 would be 1.4 and is clamped to 1.0. The step of −0.25 below
        // starts from that 1.0 and gives 0.75; an unclamped running total would be at 1.15 and
        // leave the destination at 1.0.
        m_source.SetValue(0.75);
        EXPECT_EQ(m_destination.GetValue(), 1.0);
        m_source.SetValue(0.5);
        EXPECT_DOUBLE_EQ(m_destination.GetValue(), 0.75) << "the difference applies to the clamped value";
    }

    TEST_F(ParamLink, TriggerOnModifyWritesOnlyChangedSourceValues)
    {
        m_destination.SetValue(0.6);
        CScopedCounter written(m_destination.GetValueSetEvent());
        CCaptureParamLink link(&m_source, &m_destination);
        // This has to come before enabling, because without it enabling writes at once and the
        // count would not be zero.
        link.SetTriggerOnModify(true);
        link.SetEnabled(true);
        link.SetReverse(true);
        link.SetNormalized(true);
        EXPECT_EQ(written.m_count, 0) << "neither enabling nor a setting writes";

        // 0.5 is its own mirror image in 0..1, so it arrives unchanged although the link is
        // reversed by now.
        m_source.SetValue(0.5);
        EXPECT_EQ(m_destination.GetValue(), 0.5);
        EXPECT_EQ(written.m_count, 1);
        // Raises the changed event by hand while the value stays the same, so the link must
        // compare with the source value it last handled and not rely on the event alone. The cast
        // to a reference throws if the event object is of another type.
        dynamic_cast<Pellam::Core::CEventProvider&>(m_source.GetValueChangedEvent()).Notify();
        EXPECT_EQ(written.m_count, 1) << "an unchanged value is not written again";
    }

    TEST_F(ParamLink, ADestinationRangeChangeRemapsAtOnce)
    {
        m_source.SetValue(0.5);
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetNormalized(true);
        link.SetEnabled(true);
        // The link also listens to the destination's description: half of 0..10 is 5.0, written
        // although the source has not moved.
        m_destination.GetWritableInfo().SetMax(10.0);
        EXPECT_DOUBLE_EQ(m_destination.GetValue(), 5.0);
    }

    TEST_F(ParamLink, CurveOwnershipFollowsTheFlag)
    {
        const int live = CCountedCurve::s_live;
        {
            CCaptureParamLink link(&m_source, &m_destination);
            auto* owned = new CCountedCurve(2.0);
            link.SetCurveFunction(owned, true);
            EXPECT_EQ(m_destination.GetValue(), 0.5);
            // Passing the pointer already owned must not delete it: freeing the old curve without
            // comparing first would leave the link with a dangling pointer.
            link.SetCurveFunction(owned, true);
            EXPECT_EQ(CCountedCurve::s_live, live + 1) << "the same pointer again stays alive";
            EXPECT_EQ(m_destination.GetValue(), 0.5);

            // This curve lives on the stack and is declared after the link, so it is destroyed
            // before it. It has to be replaced before the scope ends, or the link would be left
            // pointing at a dead object.
            CCountedCurve borrowed(0.5);
            link.SetCurveFunction(&borrowed, false);
            EXPECT_EQ(CCountedCurve::s_live, live + 1) << "the owned curve went, the borrowed one is ours";
            EXPECT_EQ(m_destination.GetValue(), 0.125);
            link.SetCurveFunction(new CCountedCurve(1.0), true);
            // Replacing an owned curve by null must delete it as well; otherwise the count after
            // the scope would be one too high.
            link.SetCurveFunction(nullptr, false);
            EXPECT_EQ(m_destination.GetValue(), 0.25) << "null is the identity";
            // Leaves an owned curve in the link at the end of the scope, so the final count also
            // covers deletion by the destructor.
            link.SetCurveFunction(new CCountedCurve(1.0), true);
        }
        EXPECT_EQ(CCountedCurve::s_live, live) << "an owned curve goes with the link";
    }

    TEST_F(ParamLink, ACapturedSourceCapturesTheDestinationUntilReleasedOrDisabled)
    {
        CCaptureParamLink link(&m_source, &m_destination);
        // The gesture starts before the link is enabled, so no later event announces it; the link
        // has to ask the source for its state.
        m_source.Capture();
        link.SetEnabled(true);
        EXPECT_TRUE(m_destination.IsCaptured()) << "enabling forwards the current gesture";
        link.SetEnabled(false);
        EXPECT_FALSE(m_destination.IsCaptured());

        // The source is still captured, so enabling takes the gesture up again, and the release
        // below has something to end.
        link.SetEnabled(true);
        m_source.Release();
        EXPECT_FALSE(m_destination.IsCaptured());
        m_source.Capture();
        EXPECT_TRUE(m_destination.IsCaptured());
        m_source.Release();
        EXPECT_FALSE(m_destination.IsCaptured());
    }

    TEST_F(ParamLink, WithoutForwardingTheGestureStaysButDisablingStillReleases)
    {
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetForwardCapture(false);
        link.SetEnabled(true);
        m_source.Capture();
        EXPECT_FALSE(m_destination.IsCaptured());

        // The destination is captured directly here, not through the link, and disabling releases
        // it all the same. A gesture started elsewhere on the destination therefore does not
        // outlive disabling.
        m_destination.Capture();
        link.SetEnabled(false);
        EXPECT_FALSE(m_destination.IsCaptured());
    }

    TEST_F(ParamLink, APausedLinkIgnoresTheSourceAndResumingCatchesUp)
    {
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetEnabled(true);
        CScopedCounter enabledChanged(link.GetEnabledChangedEvent());
        link.Pause(true);
        // Both the gesture and the 0.9 are missed during the pause, so resuming has to read them
        // from the source. Pausing is separate from the enabled state, which is why the enabled
        // event stays silent.
        m_source.Capture();
        m_source.SetValue(0.9);
        EXPECT_FALSE(m_destination.IsCaptured());
        EXPECT_EQ(m_destination.GetValue(), 0.25);

        link.Pause(false);
        EXPECT_EQ(m_destination.GetValue(), 0.9);
        EXPECT_TRUE(m_destination.IsCaptured());
        EXPECT_EQ(enabledChanged.m_count, 0);
        m_source.Release();
        EXPECT_FALSE(m_destination.IsCaptured());
    }

    TEST_F(ParamLink, ConnectingAnotherSourceKeepsTheStateAndFollowsIt)
    {
        CTestParam other(0.0, 1.0, 0.6);
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetEnabled(true);
        m_source.Capture();
        EXPECT_TRUE(m_destination.IsCaptured());

        // The destination takes over the state of the new source: 0.6, and no capture, since the
        // new source is not captured. The old source's gesture is still open, but its end would no
        // longer reach the link, so the destination must be released now.
        link.ConnectSource(&other);
        EXPECT_TRUE(link.IsEnabled());
        EXPECT_FALSE(m_destination.IsCaptured()) << "the old source's gesture ended with it";
        EXPECT_EQ(m_destination.GetValue(), 0.6);
        m_source.SetValue(0.1);
        EXPECT_EQ(m_destination.GetValue(), 0.6);
        EXPECT_TRUE(LinkTest::IsUnobserved(m_source));
        m_source.Release();
    }

    TEST_F(ParamLink, ConnectingADestinationLaterUpdatesItOnceEnabled)
    {
        // A link without a destination can be enabled; the first write then happens on connecting
        // one.
        CCaptureParamLink link(&m_source, nullptr);
        link.SetEnabled(true);
        link.ConnectDestination(&m_destination);
        EXPECT_EQ(m_destination.GetValue(), 0.25);
        // Shrinking the range to 0..0.2 leaves the source's 0.25 outside, so the destination ends
        // on the new maximum.
        m_destination.GetWritableInfo().SetMax(0.2);
        EXPECT_EQ(m_destination.GetValue(), 0.2);
    }

    TEST_F(ParamLink, ReplacingTheDestinationMovesAForwardedGesture)
    {
        CTestParam other(0.0, 1.0);
        CCaptureParamLink link(&m_source, &m_destination);
        link.SetEnabled(true);
        m_source.Capture();
        // The source stays captured during the change and sends no new event, so the link itself
        // has to release the old destination and capture the new one. Otherwise the old one would
        // stay captured, because the later release goes to its replacement.
        link.ConnectDestination(&other);
        EXPECT_FALSE(m_destination.IsCaptured());
        EXPECT_TRUE(other.IsCaptured());
        m_source.Release();
        EXPECT_FALSE(other.IsCaptured());
    }

    // The link owns neither end and leaves every event of both before it goes; ASan reports any listener
    // left behind when the events fire afterwards.
    TEST_F(ParamLink, NeverOwnsItsEndsAndLeavesTheirEventsBeforeItGoes)
    {
        auto source = std::make_unique<CTestParam>(0.0, 1.0, 0.5);
        auto destination = std::make_unique<CTestParam>(0.0, 1.0);
        {
            auto link = std::make_unique<CCaptureParamLink>(source.get(), destination.get());
            link->SetEnabled(true);
            source->Capture();
            EXPECT_TRUE(destination->IsCaptured());
            link.reset();
        }
        EXPECT_FALSE(destination->IsCaptured()) << "the link's gesture ended with it";
        EXPECT_TRUE(LinkTest::IsUnobserved(*source));
        // A link still listening would carry this 0.1 to the destination; the 0.5 checked below
        // shows that nothing did.
        source->SetValue(0.1);
        source->Release();
        destination->GetWritableInfo().SetMax(0.5);
        EXPECT_EQ(destination->GetValue(), 0.5);

        CCaptureParamLink disconnected(source.get(), destination.get());
        disconnected.SetEnabled(true);
        disconnected.Disconnect();
        EXPECT_EQ(disconnected.GetSource(), nullptr);
        EXPECT_EQ(disconnected.GetDestination(), nullptr);
        EXPECT_TRUE(disconnected.IsEnabled());
        EXPECT_TRUE(LinkTest::IsUnobserved(*source));
        // The ends are destroyed while the link lives on and is still enabled. Changing a setting
        // would otherwise write to the destination and disabling would release it, so both calls
        // must notice that there is none.
        source.reset();
        destination.reset();
        disconnected.SetReverse(true);
        disconnected.SetEnabled(false);
    }

    TEST(StringLink, CopiesTheTextOnceEnabled)
    {
        CCaptureString source("first");
        CCaptureString destination("untouched");
        CCaptureStringLink link(&source, &destination);
        EXPECT_STREQ(destination.GetValue(), "untouched");
        link.SetEnabled(true);
        EXPECT_STREQ(destination.GetValue(), "first");
        source.SetValue("second");
        EXPECT_STREQ(destination.GetValue(), "second");
        // Disconnecting leaves the last text in the destination; it is neither cleared nor set
        // back to what it held before the link.
        link.Disconnect();
        source.SetValue("third");
        EXPECT_STREQ(destination.GetValue(), "second");
    }
} // namespace CaptureParamLinkTest
