/*
 * Checks a link that reduces the values of several source parameters to one number and writes it
 * to its destination parameters. The number passes through a mux function, a curve and an optional
 * reversal, with optional normalization to the parameters' ranges, while a trigger window and the
 * enabled and paused states decide whether a write takes place. The link also passes capture
 * gestures on from sources to destinations, and the tests compare captures with releases to see
 * that they balance. Most tests connect parameters first and enable the link afterwards, so that
 * enabling causes the first write; others connect or change settings while it is already enabled.
 */
#include "DataModel/LinkTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/DataModel/CMultipleCaptureParamLink.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

namespace MultipleCaptureParamLinkTest
{
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::Objects::CMultipleCaptureParamLink;
    using Pellam::DataModel::Objects::MuxFunction;
    using Pellam::DataModel::Objects::MuxFunctions::GetMuxFunctionFromSkinWord;
    namespace Mux = Pellam::DataModel::Objects::MuxFunctions;

    // A curve that counts the instances alive, so that a test sees who deleted it.
    class CCountedCurve : public Pellam::Math::IFunction
    {
    public:
        explicit CCountedCurve(double factor) : m_factor(factor) { ++s_live; }
        // Clone comes through here, so copies must be counted too; otherwise their destructors
        // would push the count below the true number.
        CCountedCurve(const CCountedCurve& other) : m_factor(other.m_factor) { ++s_live; }
        ~CCountedCurve() override { --s_live; }

        double Evaluate(double x) const override { return m_factor * x; }
        Pellam::Math::IFunction* Clone() const override { return new CCountedCurve(*this); }
        const char* GetTypeName() const override { return "{00000000-0000-0000-0000-000000000000}"; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return false; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return false; }

        // Shared by all instances and tests, so tests compare it with a value taken at their start
        // instead of with zero.
        static inline int s_live = 0;

    private:
        double m_factor;
    };

    // A parameter that follows the gestures it is in: captures minus releases, as its events told them.
    class CGestureParam : public CTestParam
    {
    public:
        CGestureParam() : CTestParam(0.0, 1.0) {}
        // Zero means that every gesture was ended; a result above zero is a gesture still open,
        // and one below zero would be a release without a capture.
        int GetOpenGestures() const { return m_captures.m_count - m_releases.m_count; }
        int GetCaptures() const { return m_captures.m_count; }

    private:
        // The counters attach to events of the base class, which is fully constructed before these
        // members and destroyed after them.
        CScopedCounter m_captures{GetCaptureEvent()};
        CScopedCounter m_releases{GetReleaseEvent()};
    };

    // Parameters over 0..1 kept by the test, linked by the test's own link.
    class MultipleParamLink : public ::testing::Test
    {
    protected:
        // Takes the value first, unlike CTestParam, whose constructor wants the range first. The
        // returned reference stays valid when later calls grow the vector, because the vector
        // moves the pointers and not the parameters.
        CTestParam& MakeParam(double value, double min = 0.0, double max = 1.0)
        {
            m_params.push_back(std::make_unique<CTestParam>(min, max, value));
            return *m_params.back();
        }

        // Belongs to the fixture and so outlives the links that are local to the test bodies.
        std::vector<std::unique_ptr<CTestParam>> m_params;
    };

    struct MuxCase
    {
        const char* word;
        std::vector<double> sources;
        double expected;
    };

    // These cases are instantiated without a name generator, so this text is what identifies a
    // failing one; words such as "-max" or "<=" would not be legal test names.
    void PrintTo(const MuxCase& c, std::ostream* os)
    {
        *os << '"' << c.word << "\" over " << c.sources.size() << " sources";
    }

    class MultipleParamLinkMux : public ::testing::TestWithParam<MuxCase>
    {};

    // The destination's range is wide enough that nothing is clamped.
    TEST_P(MultipleParamLinkMux, CombinesTheSourcesInOrder)
    {
        const MuxCase& c = GetParam();
        std::vector<std::unique_ptr<CTestParam>> sources;
        // Starts at 9, which no case expects, so a link that wrote nothing would fail the check.
        CTestParam destination(-10.0, 10.0, 9.0);
        CMultipleCaptureParamLink link;
        link.SetMuxFunction(GetMuxFunctionFromSkinWord(c.word));
        for (double value : c.sources)
        {
            sources.push_back(std::make_unique<CTestParam>(0.0, 10.0, value));
            link.AddSource(sources.back().get());
        }
        link.AddDestination(&destination);
        // Enabling last gives one update over the complete list, with the sources in the order in
        // which they were added.
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(destination.GetValue(), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(
        Cases, MultipleParamLinkMux,
        ::testing::Values(MuxCase{"max", {0.2, 0.7, 0.5}, 0.7}, MuxCase{"min", {0.2, 0.7, 0.5}, 0.2},
                          MuxCase{"mean", {0.2, 0.7, 0.5}, 1.4 / 3.0}, MuxCase{"-max", {0.2, 0.7, 0.5}, -0.7},
                          MuxCase{"-min", {0.2, 0.7, 0.5}, -0.2}, MuxCase{"-mean", {0.2, 0.7, 0.5}, -1.4 / 3.0},
                          MuxCase{"<", {1, 2, 3}, 1}, MuxCase{"<", {1, 3, 2}, 0}, MuxCase{"<", {1, 1, 2}, 0},
                          MuxCase{"<", {1}, 1}, MuxCase{"<=", {1, 1, 2}, 1}, MuxCase{"<=", {2, 1}, 0},
                          MuxCase{">", {3, 2, 1}, 1}, MuxCase{">", {3, 3}, 0}, MuxCase{">=", {3, 3, 1}, 1},
                          MuxCase{">=", {1, 2}, 0}, MuxCase{"=", {0.5, 0.5}, 1}, MuxCase{"=", {0.5, 0.5, 0.6}, 0},
                          MuxCase{"unknown", {0.2, 0.7, 0.5}, 1.4 / 3.0}));

    // An iterator over a fixed list, for calling the mux functions directly.
    class CValues : public Pellam::Containers::IConstIterator<Pellam::Core::TIConstValue<double>>
    {
    public:
        explicit CValues(std::initializer_list<double> values)
        {
            for (double value : values)
                m_values.push_back(std::make_unique<CTestParam>(-10.0, 10.0, value));
            // Starts at the end on purpose: a mux function that did not rewind would find no
            // values at all.
            m_current = m_values.size();
        }
        // Uses >= because MoveToNext has no bound, so the position may lie beyond the end.
        bool IsAtEnd() const override { return m_current >= m_values.size(); }
        void MoveToEnd() override { m_current = m_values.size(); }
        void MoveToFirst() override { m_current = 0; }
        void MoveToNext() override { ++m_current; }
        // at() throws when the position is past the last value, so a mux function that reads too
        // far fails the test instead of reading foreign memory.
        const Pellam::Core::TIConstValue<double>& GetItem() const override { return *m_values.at(m_current); }

    private:
        std::vector<std::unique_ptr<CTestParam>> m_values;
        std::size_t m_current = 0;
    };

    TEST(MuxFunctions, StartFromTheFirstValueAndGiveZeroOrNegativeZeroWithoutValues)
    {
        CValues values{4.0, -2.0, 3.0};
        // Moves from position 3 to 4, one beyond the end of three values, which makes the rewind
        // in Max necessary.
        values.MoveToNext();
        EXPECT_EQ(Mux::Max(values), 4.0) << "a walked iterator is rewound";
        // Runs on the iterator as Max left it, so Min has to rewind for itself.
        EXPECT_EQ(Mux::Min(values), -2.0);

        CValues none{};
        EXPECT_EQ(Mux::Max(none), 0.0);
        EXPECT_EQ(Mux::Mean(none), 0.0);
        // 0.0 and -0.0 compare equal, so the sign bit is what tells a negated zero from a plain
        // one.
        EXPECT_TRUE(std::signbit(Mux::NegatedMax(none)));
        EXPECT_TRUE(std::signbit(Mux::NegatedMin(none)));
        EXPECT_TRUE(std::signbit(Mux::NegatedMean(none)));
        // With no pair that could break the order, the comparison holds and gives 1.
        EXPECT_EQ(Mux::Increasing(none), 1.0);
        EXPECT_EQ(Mux::AllEqual(none), 1.0);

        EXPECT_EQ(GetMuxFunctionFromSkinWord(nullptr), &Mux::Mean);
        EXPECT_EQ(GetMuxFunctionFromSkinWord("MAX"), &Mux::Mean) << "words are exact";
    }

    // Builds a radio group from one link: every switch is source and destination, and the reversed
    // maximum turns "one is on" into 0 for the rest. The trigger minimum of 1 lets only a switch
    // that goes on start a write.
    TEST_F(MultipleParamLink, ExclusiveSwitchesKeepOneOn)
    {
        CMultipleCaptureParamLink link;
        link.SetMuxFunction(&Mux::Max);
        link.SetReverse(true);
        link.SetTriggerMin(1.0);
        link.SetTriggerMinEnabled(true);
        std::vector<CTestParam*> group{&MakeParam(1.0), &MakeParam(0.0), &MakeParam(0.0), &MakeParam(0.0)};
        for (CTestParam* param : group)
        {
            link.AddSource(param);
            link.AddDestination(param);
        }
        // Counts writes, not changes: group[1] is already 0 when enabling writes 0 to it, and that
        // still counts as 1.
        CScopedCounter firstWritten(group[0]->GetValueSetEvent());
        CScopedCounter secondWritten(group[1]->GetValueSetEvent());
        link.SetEnabled(true);
        EXPECT_EQ(firstWritten.m_count, 0) << "the switch that is on lies in the trigger window";
        EXPECT_EQ(secondWritten.m_count, 1) << "the others are written";

        // The value 1 lies in the window, so 1 - max = 0 goes to the others, while the changed
        // switch itself is left out and stays on.
        group[2]->SetValue(1.0);
        EXPECT_EQ(group[0]->GetValue(), 0.0);
        EXPECT_EQ(group[1]->GetValue(), 0.0);
        EXPECT_EQ(group[2]->GetValue(), 1.0);
        EXPECT_EQ(group[3]->GetValue(), 0.0);

        const int written = secondWritten.m_count;
        // 0 is below the minimum of 1, so no update runs; otherwise the reversed maximum 1 - 0
        // would switch the other three on.
        group[2]->SetValue(0.0);
        EXPECT_EQ(secondWritten.m_count, written) << "switching off fails the window and writes nothing";
        for (CTestParam* param : group)
            EXPECT_EQ(param->GetValue(), 0.0);
    }

    TEST_F(MultipleParamLink, EnablingWritesOnlyDestinationsOutsideTheTriggerWindow)
    {
        CMultipleCaptureParamLink link;
        link.AddSource(&MakeParam(0.3));
        CTestParam& inside = MakeParam(0.6);
        CTestParam& below = MakeParam(0.1);
        CTestParam& above = MakeParam(0.9);
        link.AddDestination(&inside);
        link.AddDestination(&below);
        link.AddDestination(&above);
        link.SetTriggerMin(0.5);
        link.SetTriggerMax(0.8);
        link.SetTriggerMinEnabled(true);
        link.SetTriggerMaxEnabled(true);
        // On enabling, the window is held against each destination's present value and not against
        // the source: 0.6 lies in 0.5..0.8 and is kept, while 0.1 and 0.9 lie outside and receive
        // 0.3, although 0.3 is itself outside.
        link.SetEnabled(true);
        EXPECT_EQ(inside.GetValue(), 0.6);
        EXPECT_EQ(below.GetValue(), 0.3);
        EXPECT_EQ(above.GetValue(), 0.3);
    }

    // Once the link is enabled, the window is held against the changed source's value. Here it has
    // an upper bound of 0.5 alone, so 0.8 is refused and 0.3 passes in both modes.
    TEST_F(MultipleParamLink, SourceChangesOutsideTheTriggerWindowWriteNothingEvenWhenTriggeredOnModify)
    {
        for (bool triggerOnModify : {false, true})
        {
            SCOPED_TRACE(triggerOnModify ? "trigger on modify" : "always");
            CTestParam& source = MakeParam(0.0);
            CTestParam& destination = MakeParam(0.9);
            CMultipleCaptureParamLink link;
            link.SetTriggerOnModify(triggerOnModify);
            link.SetTriggerMax(0.5);
            link.SetTriggerMaxEnabled(true);
            link.AddSource(&source);
            link.AddDestination(&destination);
            link.SetEnabled(true);
            // Enabling writes in the plain mode, since 0.9 lies outside the window; with trigger
            // on modify it writes nothing, so the destination keeps 0.9 until a source change
            // passes.
            EXPECT_EQ(destination.GetValue(), triggerOnModify ? 0.9 : 0.0);
            source.SetValue(0.8);
            EXPECT_EQ(destination.GetValue(), triggerOnModify ? 0.9 : 0.0);
            source.SetValue(0.3);
            EXPECT_EQ(destination.GetValue(), 0.3);
        }
    }

    TEST_F(MultipleParamLink, NormalizedMeanMapsIntoEachDestinationRange)
    {
        CTestParam& destination = MakeParam(100.0, 100.0, 200.0);
        CTestParam& narrow = MakeParam(0.0, 0.0, 1.0);
        CMultipleCaptureParamLink link;
        link.SetMuxFunction(&Mux::Mean);
        link.SetNormalized(true);
        link.AddSource(&MakeParam(2.0, 0.0, 10.0));
        link.AddSource(&MakeParam(4.0, 0.0, 10.0));
        link.AddDestination(&destination);
        link.AddDestination(&narrow);
        // The sources normalize to 0.2 and 0.4, with a mean of 0.3. That becomes 100 + 0.3 * 100 =
        // 130 in the range 100..200 and stays 0.3 in 0..1.
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 130.0);
        EXPECT_DOUBLE_EQ(narrow.GetValue(), 0.3);
        // Reversal works on the normalized value: 1 - 0.3 = 0.7, hence 170.
        link.SetReverse(true);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 170.0);

        // A curve that leaves 0..1 is brought back before the reversal.
        link.SetCurveFunction(new CCountedCurve(10.0), true);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 100.0);
        link.SetReverse(false);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 200.0);
    }

    TEST_F(MultipleParamLink, NotNormalizedReversalIsOneMinusTheCurve)
    {
        CTestParam& destination = MakeParam(0.0, -5.0, 5.0);
        CMultipleCaptureParamLink link;
        CTestParam& source = MakeParam(3.0, 0.0, 10.0);
        link.AddSource(&source);
        link.AddDestination(&destination);
        link.SetReverse(true);
        link.SetEnabled(true);
        // 1 - 3 = -2: without normalization the source's range 0..10 plays no part, and the
        // destination's lower bound of -5 leaves room for the negative result.
        EXPECT_DOUBLE_EQ(destination.GetValue(), -2.0);
        source.SetValue(0.5);
        link.SetResponseCurve(Pellam::DataModel::eResponseCurveSquare);
        const Pellam::Math::IFunction* square = nullptr;
        const Pellam::Math::IFunction* inverse = nullptr;
        // Fetches the curve through the reference parameters, so the expected value follows the
        // library's own square curve instead of a number written here.
        Pellam::DataModel::GetResponseFunctions(Pellam::DataModel::eResponseCurveSquare, square, inverse);
        // The curve is applied before the reversal, as 1 - square(0.5) and not square(1 - 0.5).
        EXPECT_DOUBLE_EQ(destination.GetValue(), 1.0 - square->Evaluate(0.5));
    }

    // The flag passed with a curve decides who deletes it: true hands it to the link, false leaves
    // it with the caller.
    TEST_F(MultipleParamLink, OwnedCurvesAreDeletedWhenReplacedAndWithTheLink)
    {
        const int live = CCountedCurve::s_live;
        {
            CMultipleCaptureParamLink link;
            auto* owned = new CCountedCurve(2.0);
            link.SetCurveFunction(owned, true);
            // Deleting the old curve before comparing it with the new one would leave the link
            // with a dangling pointer here.
            link.SetCurveFunction(owned, true);
            EXPECT_EQ(CCountedCurve::s_live, live + 1) << "the same curve again stays alive";
            link.SetResponseCurve(Pellam::DataModel::eResponseCurveLinear);
            EXPECT_EQ(CCountedCurve::s_live, live);
            link.SetCurveFunction(new CCountedCurve(3.0), true);
            // This curve is still set when the scope ends, so the link's destructor has to delete
            // it.
            EXPECT_EQ(CCountedCurve::s_live, live + 1);
        }
        EXPECT_EQ(CCountedCurve::s_live, live);

        CCountedCurve borrowed(2.0);
        {
            CMultipleCaptureParamLink link;
            link.SetCurveFunction(&borrowed, false);
            link.SetCurveFunction(nullptr, false);
            CTestParam& destination = MakeParam(0.0, 0.0, 10.0);
            link.AddSource(&MakeParam(4.0, 0.0, 10.0));
            link.AddDestination(&destination);
            link.SetEnabled(true);
            EXPECT_EQ(destination.GetValue(), 4.0) << "no curve is the identity";
        }
        // The one extra instance is borrowed itself, which survived both its replacement and the
        // link's destruction.
        EXPECT_EQ(CCountedCurve::s_live, live + 1);
    }

    TEST_F(MultipleParamLink, WritesBeginWithEnablingAndStopWithDisabling)
    {
        CTestParam& source = MakeParam(0.4);
        CTestParam& destination = MakeParam(0.0);
        CScopedCounter written(destination.GetValueSetEvent());
        CMultipleCaptureParamLink link;
        EXPECT_FALSE(link.IsEnabled());
        link.AddSource(&source);
        link.AddDestination(&destination);
        link.SetReverse(true);
        link.SetMuxFunction(&Mux::Min);
        EXPECT_EQ(written.m_count, 0) << "a disabled link writes nothing, settings included";

        CScopedCounter enabledChanged(link.GetEnabledChangedEvent());
        link.SetEnabled(true);
        // The settings made while disabled take effect now: 1 - 0.4 = 0.6.
        EXPECT_DOUBLE_EQ(destination.GetValue(), 0.6);
        // Enabling an enabled link is no change and raises no event.
        link.SetEnabled(true);
        EXPECT_EQ(enabledChanged.m_count, 1);

        source.SetValue(0.1);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 0.9);
        link.SetEnabled(false);
        EXPECT_EQ(enabledChanged.m_count, 2);
        // Lost on the destination for the moment, which keeps 1 - 0.1 = 0.9 until the link is
        // enabled again and computes 1 - 0.2.
        source.SetValue(0.2);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 0.9);
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 0.8) << "enabling catches up at once";
    }

    TEST_F(MultipleParamLink, ConnectingWhileEnabledWrites)
    {
        CMultipleCaptureParamLink link;
        link.SetEnabled(true);
        CTestParam& first = MakeParam(0.0);
        CTestParam& second = MakeParam(0.0);
        link.AddDestination(&first);
        EXPECT_EQ(first.GetValue(), 0.0) << "no source, nothing to write";
        link.AddSource(&MakeParam(0.5));
        EXPECT_EQ(first.GetValue(), 0.5);
        link.AddDestination(&second);
        EXPECT_EQ(second.GetValue(), 0.5);
        // The larger of 0.5 and 0.7 is written, not their mean 0.6, although no mux function has
        // been set.
        link.AddSource(&MakeParam(0.7));
        EXPECT_EQ(first.GetValue(), 0.7);
        // Null pointers are ignored, so the counts below stay at two.
        link.AddSource(nullptr);
        link.AddDestination(nullptr);
        EXPECT_EQ(link.GetSourceCount(), 2);
        EXPECT_EQ(link.GetDestinationCount(), 2);

        link.SetMuxFunction(nullptr);
        // 0.9 would become the new maximum, so the unchanged 0.7 shows that the update was
        // skipped.
        link.AddSource(&MakeParam(0.9));
        EXPECT_EQ(first.GetValue(), 0.7) << "without a mux function nothing is written";
    }

    TEST_F(MultipleParamLink, TriggerOnModifyWritesOnlyForSourceChanges)
    {
        CTestParam& source = MakeParam(0.4);
        CTestParam& destination = MakeParam(0.0);
        CScopedCounter written(destination.GetValueSetEvent());
        CMultipleCaptureParamLink link;
        // Set before enabling, so that enabling, connecting, the reversal and resuming below,
        // which write in the plain mode, are all checked to stay silent.
        link.SetTriggerOnModify(true);
        link.SetEnabled(true);
        link.AddSource(&source);
        link.AddDestination(&destination);
        link.SetReverse(true);
        link.Pause(true);
        link.Pause(false);
        EXPECT_EQ(written.m_count, 0);
        // The first write already uses the reversal set earlier: 1 - 0.3 = 0.7.
        source.SetValue(0.3);
        EXPECT_DOUBLE_EQ(destination.GetValue(), 0.7);
    }

    TEST_F(MultipleParamLink, PausedLinkIgnoresSourcesAndResumingNotifiesTwiceAndCatchesUp)
    {
        CTestParam& source = MakeParam(0.4);
        CGestureParam destination;
        CMultipleCaptureParamLink link;
        link.AddSource(&source);
        link.AddDestination(&destination);
        link.SetEnabled(true);
        CScopedCounter enabledChanged(link.GetEnabledChangedEvent());
        link.Pause(true);
        EXPECT_TRUE(link.IsPaused());
        // Both the value and the gesture begin during the pause, so the resume has to pick them up
        // from the source's state and not from its events.
        source.SetValue(0.6);
        source.Capture();
        EXPECT_EQ(destination.GetValue(), 0.4);
        EXPECT_FALSE(destination.IsCaptured());

        link.Pause(false);
        // Counted from before the pause, so the two notifications cover pausing and resuming
        // together.
        EXPECT_EQ(enabledChanged.m_count, 2);
        EXPECT_TRUE(link.IsEnabled());
        EXPECT_EQ(destination.GetValue(), 0.6);
        EXPECT_TRUE(destination.IsCaptured()) << "the gesture still going on is forwarded";
        // Resuming a link that is not paused does nothing and raises no event.
        link.Pause(false);
        EXPECT_EQ(enabledChanged.m_count, 2);
        source.Release();
        EXPECT_EQ(destination.GetOpenGestures(), 0);
    }

    TEST_F(MultipleParamLink, CapturingOneSourceCapturesTheDestinationsAndAnyReleaseEndsIt)
    {
        CTestParam& first = MakeParam(0.0);
        CTestParam& second = MakeParam(0.0);
        CGestureParam destination;
        CGestureParam alreadyCaptured;
        // Captured by the test before the link knows it, so its one capture is not the link's.
        alreadyCaptured.Capture();
        CMultipleCaptureParamLink link;
        link.AddSource(&first);
        link.AddSource(&second);
        link.AddDestination(&destination);
        link.AddDestination(&alreadyCaptured);
        // second is now source and destination, so the forwarded capture reaches a parameter that
        // the link also listens to.
        link.AddDestination(&second);
        link.SetEnabled(true);

        first.Capture();
        EXPECT_EQ(destination.GetOpenGestures(), 1);
        EXPECT_EQ(alreadyCaptured.GetCaptures(), 1) << "a captured destination is not captured again";
        EXPECT_TRUE(second.IsCaptured()) << "a source that is also a destination follows the others";

        CGestureParam late;
        link.AddDestination(&late);
        EXPECT_FALSE(late.IsCaptured()) << "a new destination is not captured";

        // Ends the forwarded gesture although first is still captured. The release goes to every
        // captured destination, so it also ends the gesture that the test opened on
        // alreadyCaptured; letting go of destinations, tested further below, is more careful.
        second.Release();
        EXPECT_EQ(destination.GetOpenGestures(), 0) << "gestures are not counted";
        EXPECT_EQ(alreadyCaptured.GetOpenGestures(), 0);
        EXPECT_TRUE(first.IsCaptured()) << "the source released does not release the other sources' own gesture";
    }

    TEST_F(MultipleParamLink, EnablingWhileASourceIsCapturedCapturesTheDestinations)
    {
        CTestParam& source = MakeParam(0.0);
        CGestureParam destination;
        CMultipleCaptureParamLink link;
        link.AddSource(&source);
        link.AddDestination(&destination);
        // The capture event passes while the link is disabled, so enabling has to look at the
        // source's state to find the gesture.
        source.Capture();
        EXPECT_FALSE(destination.IsCaptured()) << "a disabled link forwards nothing";
        link.SetEnabled(true);
        EXPECT_EQ(destination.GetOpenGestures(), 1);
    }

    TEST_F(MultipleParamLink, WithoutCaptureForwardingDestinationsAreNeverCaptured)
    {
        CTestParam& source = MakeParam(0.0);
        CGestureParam destination;
        CMultipleCaptureParamLink link;
        // Set before anything else, so that a gesture already open on enabling and one begun
        // afterwards are both covered.
        link.SetForwardCapture(false);
        link.AddSource(&source);
        link.AddDestination(&destination);
        source.Capture();
        link.SetEnabled(true);
        source.Release();
        source.Capture();
        link.SetEnabled(false);
        EXPECT_EQ(destination.GetCaptures(), 0);
    }

    // Each way a link lets go of its destinations ends the gestures it opened on them.
    enum class ELetGo
    {
        Disable,
        Destroy,
        Disconnect,
    };

    class MultipleParamLinkLetGo : public ::testing::TestWithParam<ELetGo>
    {};

    // Unlike a source's release, letting go ends just the gestures that the link opened itself, so
    // usersOwn keeps the one the test began.
    TEST_P(MultipleParamLinkLetGo, EndsTheGesturesTheLinkOpened)
    {
        CTestParam source(0.0, 1.0);
        CGestureParam destination;
        CGestureParam usersOwn;
        usersOwn.Capture();
        // Held by pointer so that the Destroy case can end the link in the middle of the test
        // while the parameters live on.
        auto link = std::make_unique<CMultipleCaptureParamLink>();
        link->AddSource(&source);
        link->AddDestination(&destination);
        link->AddDestination(&usersOwn);
        link->SetEnabled(true);
        source.Capture();
        // Without an open gesture the later checks for zero would pass without showing anything,
        // so the test stops here.
        ASSERT_EQ(destination.GetOpenGestures(), 1);

        switch (GetParam())
        {
        case ELetGo::Disable:
            link->SetEnabled(false);
            break;
        case ELetGo::Destroy:
            link.reset();
            break;
        case ELetGo::Disconnect:
            link->Disconnect();
            break;
        }
        EXPECT_EQ(destination.GetOpenGestures(), 0);
        EXPECT_FALSE(destination.IsCaptured());
        EXPECT_EQ(usersOwn.GetOpenGestures(), 1) << "a gesture the link did not open is not its to end";
        EXPECT_TRUE(source.IsCaptured());
        // Empty after the Destroy case, which leaves no link to try a second gesture on.
        if (link != nullptr)
        {
            // A later gesture does not reach the destination either: the link is disabled or no longer has it.
            source.Release();
            source.Capture();
            // The one capture is the first gesture's; a second would mean that the link still
            // forwards.
            EXPECT_EQ(destination.GetCaptures(), 1);
        }
        source.Release();
    }

    INSTANTIATE_TEST_SUITE_P(Ways, MultipleParamLinkLetGo,
                             ::testing::Values(ELetGo::Disable, ELetGo::Destroy, ELetGo::Disconnect),
                             [](const ::testing::TestParamInfo<ELetGo>& info) {
                                 // The returned words become part of the test names, so they must
                                 // be unique and free of spaces and punctuation.
                                 switch (info.param)
                                 {
                                 case ELetGo::Disable:
                                     return "Disable";
                                 case ELetGo::Destroy:
                                     return "Destroy";
                                 case ELetGo::Disconnect:
                                     return "Disconnect";
                                 }
                                 // Gives the lambda a result for a value outside the enumeration;
                                 // the three instantiated values return before it.
                                 return "Unknown";
                             });

    TEST_F(MultipleParamLink, ResumingReleasesAndCapturesAgainOnlyWhileASourceIsCaptured)
    {
        CTestParam& source = MakeParam(0.0);
        CGestureParam destination;
        CMultipleCaptureParamLink link;
        link.AddSource(&source);
        link.AddDestination(&destination);
        link.SetEnabled(true);
        source.Capture();
        // Pausing, unlike disabling, leaves the destination's open gesture as it is.
        link.Pause(true);
        source.Release();
        EXPECT_EQ(destination.GetOpenGestures(), 1) << "the release came while paused";
        link.Pause(false);
        EXPECT_EQ(destination.GetOpenGestures(), 0) << "resuming ends it, and no source is captured any more";
    }

    TEST_F(MultipleParamLink, DisconnectingAndDestroyingLeaveTheSourcesUnobserved)
    {
        CTestParam& first = MakeParam(0.2);
        CTestParam& second = MakeParam(0.3);
        CTestParam& destination = MakeParam(0.0);
        {
            CMultipleCaptureParamLink link;
            link.AddSource(&first);
            // Added twice, so disconnecting has to undo both connections before first counts as
            // unobserved.
            link.AddSource(&first);
            link.AddSource(&second);
            link.AddDestination(&destination);
            link.SetEnabled(true);
            link.DisconnectSources();
            EXPECT_TRUE(LinkTest::IsUnobserved(first));
            EXPECT_EQ(link.GetSourceCount(), 0);
            EXPECT_EQ(link.GetDestinationCount(), 1);

            // Connected anew so that Disconnect has a source to drop as well as the destination
            // that DisconnectSources left in place.
            link.AddSource(&second);
            link.Disconnect();
            EXPECT_TRUE(LinkTest::IsUnobserved(second));
            EXPECT_EQ(link.GetDestinationCount(), 0);
            EXPECT_TRUE(link.IsEnabled()) << "disconnecting keeps the state";

            // The link is still enabled, so these two calls write 0.2, and its destructor then has
            // live connections to undo.
            link.AddSource(&first);
            link.AddDestination(&destination);
        }
        EXPECT_TRUE(LinkTest::IsUnobserved(first));
        EXPECT_EQ(destination.GetValue(), 0.2);
        first.SetValue(0.9);
        EXPECT_EQ(destination.GetValue(), 0.2);
    }

    TEST_F(MultipleParamLink, SettersWriteEvenThoughADestinationThatIsAlsoASourceUpdatesInside)
    {
        // Two sources that are also the destinations of a mean: a setter's update is not guarded, so the first
        // destination's change starts an update of its own before the outer one writes the second.
        CTestParam& a = MakeParam(0.2);
        CTestParam& b = MakeParam(0.6);
        CMultipleCaptureParamLink link;
        link.SetMuxFunction(&Mux::Mean);
        link.AddSource(&a);
        link.AddSource(&b);
        link.AddDestination(&a);
        link.AddDestination(&b);
        // The mean of 0.2 and 0.6 is 0.4 for both, and since the mean of 0.4 and 0.4 is 0.4 again,
        // updates started by these writes settle there.
        link.SetEnabled(true);
        EXPECT_DOUBLE_EQ(a.GetValue(), 0.4);
        EXPECT_DOUBLE_EQ(b.GetValue(), 0.4);

        // If the setter's update ignored changes made during it, both parameters would end at 0.6;
        // the 0.4 in a is the mark of the nested updates.
        link.SetReverse(true);
        // Outer: mean 0.4, reversed 0.6 into a. Inside, a's change gives mean 0.5, reversed 0.5 into b (b's change
        // is ignored there). The outer update goes on with its first result, 0.6 into b, and as it holds no guard,
        // b's change starts one more update: mean 0.6, reversed 0.4 into a.
        EXPECT_DOUBLE_EQ(a.GetValue(), 0.4);
        EXPECT_DOUBLE_EQ(b.GetValue(), 0.6);
    }

    TEST_F(MultipleParamLink, UpdatesWithoutNormalizationAllocateNothing)
    {
        CTestParam& source = MakeParam(0.1);
        CTestParam& destination = MakeParam(0.0);
        CMultipleCaptureParamLink link;
        link.AddSource(&source);
        // A second source makes the measured update combine two values; at 0.05 it stays below 0.3
        // and does not affect the expected maximum.
        link.AddSource(&MakeParam(0.05));
        link.AddDestination(&destination);
        link.SetEnabled(true);
        // Created after connecting and enabling, so that allocations made by the setup are not
        // counted and the change of the source is measured alone.
        PellamTest::CAllocationCounter counter;
        source.SetValue(0.3);
        EXPECT_EQ(counter.GetCount(), 0);
        EXPECT_EQ(destination.GetValue(), 0.3);
    }
} // namespace MultipleCaptureParamLinkTest
