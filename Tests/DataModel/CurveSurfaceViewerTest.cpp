/*
 * Tests the viewers that map a curve or a surface onto normalised axis positions and relay events
 * from the connected object and from their axes. Fixtures supply simple linear functions with
 * adjustable output ranges, so expected positions can be worked out by hand. Counters attached to
 * a viewer's five events show which of them fire. Several tests attach the counters after
 * connecting, because connecting itself raises change events that would otherwise be counted.
 */
#include "FunctionValueTestSupport.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CSurfaceViewer.h"
#include "Pellam/DataModel/EParamType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace CurveSurfaceViewerTest
{
    using namespace FunctionValueTest;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::eParamTypeInteger;
    using Pellam::DataModel::eParamTypeReal;
    using Pellam::DataModel::Controls::CCurveViewer;
    using Pellam::DataModel::Controls::CSurfaceViewer;
    using Pellam::DataModel::Objects::CCaptureCurve;
    using Pellam::DataModel::Objects::CCaptureSurface;
    using Pellam::DataModel::Objects::CParamInfo;

    // Counts the notifications of one event while it lives.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        // Registers this object's address with the event and removes it on destruction, so the
        // event has to outlive the counter. The tests meet this by declaring the viewer before its
        // counters.
        explicit CCounter(IEventProvider& event) : m_Event(event) { m_Event.AddListener(*this); }
        ~CCounter() override { m_Event.RemoveListener(*this); }
        // Copying is barred because a copy would not have registered itself, yet its destructor
        // would still try to unregister.
        CCounter(const CCounter&) = delete;
        CCounter& operator=(const CCounter&) = delete;
        void Execute() override { ++count; }

        int count = 0;

    private:
        IEventProvider& m_Event;
    };

    // The events of a viewer, counted.
    template <class Viewer> struct CViewerCounters
    {
        explicit CViewerCounters(Viewer& viewer)
            : changed(viewer.GetChangedEvent()), config(viewer.GetConfigChangedEvent()),
              zoom(viewer.GetZoomChangedEvent()), capture(viewer.GetCaptureEvent()), release(viewer.GetReleaseEvent())
        {
        }
        CCounter changed, config, zoom, capture, release;
    };

    // y = x / 10, x on 0..10 real, y on 0..yMax real.
    struct CCurveFixture
    {
        // The curve reaches 1 at x = 10, so a yMax below 1 makes it run past the top of its axis,
        // which the clamping rows depend on.
        explicit CCurveFixture(double yMax = 1.0) : curve(new CCountedCurve(0.1), true)
        {
            curve.GetWritableInfo().SetXInfo(CParamInfo(eParamTypeReal, 0.0, 10.0, 0.0));
            curve.GetWritableInfo().SetYInfo(CParamInfo(eParamTypeReal, 0.0, yMax, 0.0));
        }
        CCaptureCurve curve;
    };

    TEST(CurveViewerTest, OrientationFiresOncePerChange)
    {
        CCurveViewer viewer;
        CViewerCounters<CCurveViewer> counters(viewer);
        viewer.SetVertical(true);
        // Repeating the current orientation is not a change, so both counts stay at 1; going back
        // to false brings the changed count to 2.
        viewer.SetVertical(true);
        EXPECT_TRUE(viewer.IsVertical());
        EXPECT_EQ(counters.config.count, 1);
        EXPECT_EQ(counters.changed.count, 1);
        viewer.SetVertical(false);
        EXPECT_EQ(counters.changed.count, 2);
        EXPECT_EQ(counters.zoom.count, 0);
    }

    TEST(CurveViewerTest, ConnectionGivesTheAxesTheCurvesDescriptionsAndNullForgetsThemSilently)
    {
        CCurveFixture fixture;
        CCurveViewer viewer;
        CViewerCounters<CCurveViewer> counters(viewer);
        viewer.Connect(&fixture.curve);
        // A lower bound is enough here, because connecting sets up more than one axis and the
        // exact number of announcements is not fixed by the test. Later checks use the count taken
        // afterwards as their baseline.
        EXPECT_GE(counters.changed.count, 1);
        EXPECT_EQ(viewer.GetCurve(), &fixture.curve);
        // Comparing addresses shows that the axes point at the curve's own descriptions, not at
        // copies, so letting go of the curve has to clear these pointers as well.
        EXPECT_EQ(viewer.GetXConfig().GetParamInfo(), &fixture.curve.GetInfo().GetXInfo());
        EXPECT_EQ(viewer.GetYConfig().GetParamInfo(), &fixture.curve.GetInfo().GetYInfo());

        const int before = counters.changed.count;
        viewer.Connect(nullptr);
        EXPECT_EQ(viewer.GetCurve(), nullptr);
        EXPECT_EQ(viewer.GetXConfig().GetParamInfo(), nullptr);
        EXPECT_EQ(viewer.GetYConfig().GetParamInfo(), nullptr);
        EXPECT_EQ(counters.changed.count, before);
        EXPECT_EQ(viewer.GetYPosition(0.5, false), 0.0);
        EXPECT_FALSE(viewer.IsCaptured());

        // Once let go, the curve's events reach the viewer no more.
        fixture.curve.SetValue(CCountedCurve(0.2));
        fixture.curve.Capture();
        EXPECT_EQ(counters.changed.count, before);
        EXPECT_EQ(counters.capture.count, 0);
    }

    TEST(CurveViewerTest, ValueChangesAndGesturesAreRelayed)
    {
        CCurveFixture fixture;
        CCurveViewer viewer(&fixture.curve);
        // The viewer is connected already, so these counters start from zero with the connection's
        // own events left out.
        CViewerCounters<CCurveViewer> counters(viewer);
        fixture.curve.SetValue(CCountedCurve(0.2));
        EXPECT_EQ(counters.changed.count, 1);
        // A new value raises the changed event alone, since the axis configuration stays as it
        // was.
        EXPECT_EQ(counters.config.count, 0);
        fixture.curve.Capture();
        EXPECT_TRUE(viewer.IsCaptured());
        fixture.curve.Release();
        EXPECT_EQ(counters.capture.count, 1);
        EXPECT_EQ(counters.release.count, 1);
        // Still 1 from the new value: capture and release have their own events and do not count
        // as changes.
        EXPECT_EQ(counters.changed.count, 1);
    }

    TEST(CurveViewerTest, ZoomReachesAllThreeEvents)
    {
        CCurveFixture fixture;
        CCurveViewer viewer(&fixture.curve);
        CViewerCounters<CCurveViewer> counters(viewer);
        // One zoom step passes through the layers: it is a zoom change, therefore a configuration
        // change, and therefore a change of the viewer, once each.
        viewer.GetYConfig().SetZoom(2.0);
        EXPECT_EQ(counters.zoom.count, 1);
        EXPECT_EQ(counters.config.count, 1);
        EXPECT_EQ(counters.changed.count, 1);
    }

    TEST(CurveViewerTest, YPositionFollowsBothAxes)
    {
        struct Row
        {
            double yMax;
            bool clamp;
            double x;
            double expected;
        };
        const Row rows[] = {
            {1.0, false, 0.5, 0.5}, {1.0, false, 0.0, 0.0}, {1.0, false, 1.0, 1.0},
            {0.25, false, 0.5, 2.0}, {0.25, true, 0.5, 1.0},
        };
        for (const Row& row : rows)
        {
            CCurveFixture fixture(row.yMax);
            CCurveViewer viewer(&fixture.curve);
            // Position 0.5 on the x axis 0..10 is x = 5, where the curve gives 0.5. On a y axis of
            // 0..1 that is position 0.5; on 0..0.25 it is 0.5 / 0.25 = 2, which clamping cuts to
            // 1.
            EXPECT_DOUBLE_EQ(viewer.GetYPosition(row.x, row.clamp), row.expected)
                << "y axis 0.." << row.yMax << " clamp " << row.clamp << " at " << row.x;
        }
    }

    TEST(CurveViewerTest, ResetPositionsCountRestoresTheNaturalCounts)
    {
        CCaptureCurve curve(new CCountedCurve(1.0), true);
        curve.GetWritableInfo().SetXInfo(CParamInfo(eParamTypeInteger, 0.0, 10.0, 0.0));
        curve.GetWritableInfo().SetYInfo(CParamInfo(eParamTypeReal, 0.0, 1.0, 0.0));
        CCurveViewer viewer(&curve);
        // Odd counts are set first so that the reset has something to undo. The integer axis 0..10
        // returns to 11 positions, counting both ends, and the real axis to -1.
        viewer.GetXConfig().SetPositionsCount(3);
        viewer.GetYConfig().SetPositionsCount(5);
        viewer.ResetPositionsCount();
        EXPECT_EQ(viewer.GetXConfig().GetPositionsCount(), 11);
        EXPECT_EQ(viewer.GetYConfig().GetPositionsCount(), -1);
    }

    // z = x + y on x, y in 0..1 and z in 0..zMax.
    struct CSurfaceFixture
    {
        // The sum peaks at 2 in the corner (1, 1), so a zMax of 2 just fits the surface and a zMax
        // of 1 makes it overshoot.
        explicit CSurfaceFixture(double zMax) : surface(new CCountedSurface(1.0), true)
        {
            surface.GetWritableInfo().SetXInfo(CParamInfo(eParamTypeReal, 0.0, 1.0, 0.0));
            surface.GetWritableInfo().SetYInfo(CParamInfo(eParamTypeReal, 0.0, 1.0, 0.0));
            surface.GetWritableInfo().SetZInfo(CParamInfo(eParamTypeReal, 0.0, zMax, 0.0));
        }
        CCaptureSurface surface;
    };

    TEST(SurfaceViewerTest, ZPositionFollowsTheThreeAxes)
    {
        struct Row
        {
            double zMax;
            bool clamp;
            double x, y;
            double expected;
        };
        const Row rows[] = {
            {2.0, false, 0.5, 0.5, 0.5}, {2.0, false, 1.0, 1.0, 1.0}, {1.0, false, 1.0, 1.0, 2.0},
            {1.0, true, 1.0, 1.0, 1.0},
        };
        for (const Row& row : rows)
        {
            CSurfaceFixture fixture(row.zMax);
            CSurfaceViewer viewer(&fixture.surface);
            // At (1, 1) the surface gives z = 2: position 1 on an axis of 0..2, but 2 on an axis
            // of 0..1, or 1 once clamped.
            EXPECT_DOUBLE_EQ(viewer.GetZPosition(row.x, row.y, row.clamp), row.expected)
                << "z axis 0.." << row.zMax << " clamp " << row.clamp;
        }
        CSurfaceViewer unconnected;
        // With no surface connected, the position is 0 and the captured state is false, so both
        // can be asked before Connect.
        EXPECT_EQ(unconnected.GetZPosition(1.0, 1.0, false), 0.0);
        EXPECT_FALSE(unconnected.IsCaptured());
    }

    TEST(SurfaceViewerTest, ConnectionAnnouncesThroughTheAxesAndDisconnectionIsSilent)
    {
        CSurfaceFixture fixture(2.0);
        CSurfaceViewer viewer;
        CViewerCounters<CSurfaceViewer> counters(viewer);
        viewer.Connect(&fixture.surface);
        EXPECT_GE(counters.changed.count, 1);
        EXPECT_EQ(counters.changed.count, counters.config.count) << "every change came from an axis";
        EXPECT_EQ(viewer.GetSurface(), &fixture.surface);
        EXPECT_EQ(viewer.GetXConfig().GetParamInfo(), &fixture.surface.GetInfo().GetXInfo());
        EXPECT_EQ(viewer.GetYConfig().GetParamInfo(), &fixture.surface.GetInfo().GetYInfo());
        EXPECT_EQ(viewer.GetZConfig().GetParamInfo(), &fixture.surface.GetInfo().GetZInfo());

        const int before = counters.changed.count;
        fixture.surface.SetValue(CCountedSurface(2.0));
        // This single step is the last change expected. The same before + 1 is checked again after
        // the gestures, the disconnection and a further new value, none of which may add to it.
        EXPECT_EQ(counters.changed.count, before + 1);
        fixture.surface.Capture();
        fixture.surface.Release();
        EXPECT_EQ(counters.capture.count, 1);
        EXPECT_EQ(counters.release.count, 1);

        viewer.Disconnect();
        EXPECT_EQ(counters.changed.count, before + 1);
        EXPECT_EQ(viewer.GetSurface(), nullptr);
        EXPECT_EQ(viewer.GetZConfig().GetParamInfo(), nullptr);
        fixture.surface.SetValue(CCountedSurface(3.0));
        EXPECT_EQ(counters.changed.count, before + 1);
    }

    TEST(SurfaceViewerTest, ZoomOfAnyAxisIsRelayed)
    {
        // No surface is connected, so the events counted below come purely from the viewer's own
        // axes.
        CSurfaceViewer viewer;
        CViewerCounters<CSurfaceViewer> counters(viewer);
        viewer.GetXConfig().SetZoom(2.0);
        viewer.GetZConfig().SetZoom(3.0);
        EXPECT_EQ(counters.zoom.count, 2);
        EXPECT_EQ(counters.config.count, 2);
        viewer.GetYConfig().SetPositionsCount(5);
        viewer.ResetPositionsCount();
        // An axis without a description also returns to -1 when its count is reset.
        EXPECT_EQ(viewer.GetYConfig().GetPositionsCount(), -1);
    }
} // namespace CurveSurfaceViewerTest
