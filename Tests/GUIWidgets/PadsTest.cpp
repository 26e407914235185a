// The pads: the mouse coordinates pad and the XY zoom selector, hosted in a window and driven at points of it.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "Pellam/DataModel/GUIWidgets/CGUIXYZoomSelector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace PadsTest
{
    using namespace ModelWidgetFixture;

    // Every rectangle a graphics asks to repaint, for its lifetime.
    class CRedrawLog
    {
    public:
        // Registers in the constructor body, when m_Command and m_Rectangles are already built, so
        // a repaint asked for from here on has somewhere to go.
        explicit CRedrawLog(Core::TIArgEventProvider<const C2DRectangle&>& event) : m_Event(event)
        {
            m_Event.AddListener(m_Command);
        }
        // The command points at this object, so it leaves the event before the members go. The
        // event must therefore outlive the log, which makes a log a local declared after the
        // widget it watches.
        ~CRedrawLog() { m_Event.RemoveListener(m_Command); }
        // A copied command would still point at the log it was copied from, so copying is ruled
        // out.
        CRedrawLog(const CRedrawLog&) = delete;
        CRedrawLog& operator=(const CRedrawLog&) = delete;

        std::vector<C2DRectangle> m_Rectangles;

    private:
        void Note(const C2DRectangle& rectangle) { m_Rectangles.push_back(rectangle); }

        Core::TIArgEventProvider<const C2DRectangle&>& m_Event;
        Core::TArgCommand<CRedrawLog, const C2DRectangle&> m_Command{this, &CRedrawLog::Note};
    };

    using PadsTest = CWidgetHostTest;

    TEST_F(PadsTest, ThePadWritesThePointerPositionWithoutAButtonOrACapture)
    {
        CParamProbe x(DM::eParamTypeReal, 0, 1, 0.25);
        CParamProbe y(DM::eParamTypeReal, 0, 1, 0.25);
        GW::CGUIParamMouseCoordinates pad(&x.m_Param, &y.m_Param);
        pad.SetSize(C2DSize(101, 101));
        // Declared after the pad, so the placement ends before the pad does. Move and PixelAt take
        // points relative to the placed widget, not to the window.
        const auto placed = Place(pad, C2DPoint(20, 20));
        const struct
        {
            C2DPoint m_At;
            double m_X, m_Y;
        } rows[] = {
            {C2DPoint(50, 0), 0.5, 1.0},
            {C2DPoint(100, 100), 1.0, 0.0},
            {C2DPoint(0, 100), 0.0, 0.0},
            {C2DPoint(25, 75), 0.25, 0.25},
            // Outside: the last values written inside stay.
            {C2DPoint(101, 50), 0.25, 0.25},
            {C2DPoint(150, 150), 0.25, 0.25},
        };
        // The rows run in order on the same two probes. The two outside rows depend on (25, 75)
        // coming just before them: 0.25 is what that row left behind.
        for (const auto& row : rows)
        {
            SCOPED_TRACE(std::to_string(row.m_At.x) + "," + std::to_string(row.m_At.y));
            Move(row.m_At.x, row.m_At.y);
            // The last pixel stands for the end of the range, so the divisor is the size less one:
            // x 50 of 101 pixels gives 50 / 100 = 0.5. The y axis grows upwards: row 75 gives 1 -
            // 75 / 100 = 0.25.
            EXPECT_DOUBLE_EQ(x.Value(), row.m_X);
            EXPECT_DOUBLE_EQ(y.Value(), row.m_Y);
        }
        EXPECT_EQ(x.m_Captures.m_Count + y.m_Captures.m_Count, 0);
        EXPECT_FALSE(pad.GetGraphics().IsTransparent() == false);
        // (-5, -5) lies just outside the pad, so it shows the bare window to compare with.
        EXPECT_EQ(PixelAt(50, 50), PixelAt(-5, -5)) << "it draws nothing";
    }

    TEST_F(PadsTest, APadWritesOnlyTheAxesItHas)
    {
        CParamProbe x(DM::eParamTypeReal, 0, 1, 0.5);
        CParamProbe y(DM::eParamTypeReal, 0, 1, 0.5);
        {
            // A null parameter stands for an axis the pad does not have; the move must still write
            // the other one. Pixel 10 of 11 is the last, hence 10 / 10 = 1.
            GW::CGUIParamMouseCoordinates onlyX(&x.m_Param, nullptr);
            onlyX.SetSize(C2DSize(11, 11));
            const auto placed = Place(onlyX, C2DPoint(20, 20));
            Move(10, 10);
            EXPECT_DOUBLE_EQ(x.Value(), 1.0);
        }
        {
            // One pixel high: nothing for y.
            GW::CGUIParamMouseCoordinates flat(&x.m_Param, &y.m_Param);
            flat.SetSize(C2DSize(11, 1));
            const auto placed = Place(flat, C2DPoint(20, 20));
            Move(0, 0);
            // The block above left x at 1, so 0 proves that this move was handled. With a height
            // of 1 the divisor for y would be 1 - 1 = 0, and y keeps its 0.5.
            EXPECT_DOUBLE_EQ(x.Value(), 0.0);
            EXPECT_DOUBLE_EQ(y.Value(), 0.5);
        }
    }

    // A 200 x 100 selector with its six parameters: pointer x and y 0..1, zooms 1..100 (default 1), offsets 0..1
    // (default 0.5).
    class ZoomSelectorTest : public CWidgetHostTest
    {
    public:
        // White gives the outline a known colour, which the drawing test looks for as 0xFFFFFFFF.
        ZoomSelectorTest()
        {
            m_Selector.SetSize(C2DSize(200, 100));
            m_Selector.m_Graphics.m_Rectangle.SetColor(Core::CColor(255, 255, 255));
        }

        // Adds up the captures of the two zooms and the two offsets. The pointer parameters m_X
        // and m_Y are left out, since they follow the mouse and are no part of the view.
        int ViewCaptures() const
        {
            return m_XZoom.m_Captures.m_Count + m_YZoom.m_Captures.m_Count + m_XOffset.m_Captures.m_Count +
                   m_YOffset.m_Captures.m_Count;
        }
        int ViewReleases() const
        {
            return m_XZoom.m_Releases.m_Count + m_YZoom.m_Releases.m_Count + m_XOffset.m_Releases.m_Count +
                   m_YOffset.m_Releases.m_Count;
        }
        // Moves to the start before pressing, so the press happens where the pointer already is.
        // With equal points this is a plain click. The flags go with the press and the release,
        // not with the moves.
        void Drag(const C2DPoint& from, const C2DPoint& to, unsigned long flags = 0)
        {
            Move(from.x, from.y);
            Down(from.x, from.y, 0, flags);
            Move(to.x, to.y);
            Up(to.x, to.y, 0, flags);
        }

        CParamProbe m_X{DM::eParamTypeReal, 0, 1, 0};
        CParamProbe m_Y{DM::eParamTypeReal, 0, 1, 0};
        CParamProbe m_XZoom{DM::eParamTypeReal, 1, 100, 1};
        CParamProbe m_YZoom{DM::eParamTypeReal, 1, 100, 1};
        CParamProbe m_XOffset{DM::eParamTypeReal, 0, 1, 0.5};
        CParamProbe m_YOffset{DM::eParamTypeReal, 0, 1, 0.5};
        // Declared after the probes it points to, so it is destroyed before them. The arguments go
        // axis by axis, zoom then offset, unlike the order in which the probes are declared.
        GW::CGUIXYZoomSelector m_Selector{&m_X.m_Param,       &m_Y.m_Param,     &m_XZoom.m_Param,
                                          &m_XOffset.m_Param, &m_YZoom.m_Param, &m_YOffset.m_Param};
    };

    TEST_F(ZoomSelectorTest, TheSelectedAreaFillsTheView)
    {
        const auto placed = Place(m_Selector, C2DPoint(50, 50));
        // Both end pixels count: 50..99 is 50 of 200 columns, so the x zoom is 200 / 50 = 4, and
        // 25..74 is 50 of 100 rows, so the y zoom is 2.
        Drag(C2DPoint(50, 25), C2DPoint(99, 74));
        EXPECT_DOUBLE_EQ(m_XZoom.Value(), 4.0);
        EXPECT_DOUBLE_EQ(m_YZoom.Value(), 2.0);
        // The offset comes from the selection's centre c as (c * zoom - 0.5) / (zoom - 1). Here c
        // is (50 + 50 / 2) / 199.
        EXPECT_NEAR(m_XOffset.Value(), (75.0 / 199 * 4 - 0.5) / 3, 1e-12);
        EXPECT_NEAR(m_XOffset.Value(), 0.3358, 1e-4);
        // The same rule with y turned upwards: the centre is row 50, so c = 1 - 50 / 99 = 0.4949,
        // and (0.4949 * 2 - 0.5) / 1 = 0.4899.
        EXPECT_NEAR(m_YOffset.Value(), 0.4899, 1e-4);
        EXPECT_EQ(ViewCaptures(), 4) << "one edit per parameter";
        EXPECT_EQ(ViewReleases(), 4);
        EXPECT_EQ(m_Selector.m_Graphics.GetSelectionRectangle(), C2DRectangle(99, 74, 0, 0)) << "collapsed";
        EXPECT_FALSE(m_Selector.m_MouseControl.IsSelecting());
    }

    TEST_F(ZoomSelectorTest, ClicksAndReleasesOutsideTheView)
    {
        const struct
        {
            const char* m_Name;
            // The x view before the gesture; the y view starts at zoom 1, offset 0.5 in each row.
            double m_ZoomX, m_OffsetX;
            C2DPoint m_From, m_To;
            double m_XZoom, m_YZoom, m_XOffset, m_YOffset;
        } rows[] = {
            // 1 x 1 pixel: the zooms are written as they are; at zoom 1 the offsets stay.
            {"plain click at zoom 1", 1, 0.5, C2DPoint(30, 30), C2DPoint(30, 30), 1, 1, 0.5, 0.5},
            // At x zoom 2, offset 0 (the left half shown): the clicked x moves to the middle of the view.
            {"plain click at zoom 2", 2, 0, C2DPoint(150, 30), C2DPoint(150, 30), 2, 1, 150.5 / 199 - 0.5, 0.5},
            // Beyond the right edge the release stops at pixel 199: 150..199 is a quarter of the width, and its
            // centre pushes the offset to its end.
            {"released beyond the right edge", 1, 0.5, C2DPoint(150, 0), C2DPoint(400, 99), 4, 1, 1, 0.5},
            // Below the bottom edge the release stops at row 99: rows 50..99 are half the height.
            {"released below the bottom edge", 1, 0.5, C2DPoint(0, 50), C2DPoint(199, 300), 1, 2, 0.5, 0},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            // The rows share one selector, so the view left by the row before is undone first.
            // Then the x axis gets the row's own start through its control.
            m_XZoom.m_Param.SetValue(1);
            m_YZoom.m_Param.SetValue(1);
            m_XOffset.m_Param.SetValue(0.5);
            m_YOffset.m_Param.SetValue(0.5);
            m_Selector.m_XControl.SetZoom(row.m_ZoomX);
            m_Selector.m_XControl.SetOffset(row.m_OffsetX);
            const auto placed = Place(m_Selector, C2DPoint(50, 50));
            Drag(row.m_From, row.m_To);
            EXPECT_NEAR(m_XZoom.Value(), row.m_XZoom, 1e-12);
            EXPECT_NEAR(m_YZoom.Value(), row.m_YZoom, 1e-12);
            EXPECT_NEAR(m_XOffset.Value(), row.m_XOffset, 1e-12);
            // For the bottom edge row the centre is row 75, or 24 / 99 from below. Then 24 / 99 *
            // 2 - 0.5 is about -0.015, which is held at 0.
            EXPECT_NEAR(m_YOffset.Value(), row.m_YOffset, 1e-12);
        }
    }

    TEST_F(ZoomSelectorTest, ResetGesturesRestoreTheDefaults)
    {
        const struct
        {
            const char* m_Name;
            // Takes the fixture as an argument, so the lambdas need no capture and the loop passes
            // in the running test.
            std::function<void(ZoomSelectorTest&)> m_Gesture;
        } rows[] = {
            {"right click", [](ZoomSelectorTest& t) { t.Click(20, 20, 1); }},
            {"Option-click", [](ZoomSelectorTest& t) { t.Click(20, 20, 0, kOption); }},
            {"Control-click with the Control reset key",
             [](ZoomSelectorTest& t) {
                 t.m_Selector.m_MouseControl.SetResetModifierKey(GUI::kModifierControl);
                 t.Click(20, 20, 0, kControl);
             }},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            const auto placed = Place(m_Selector, C2DPoint(50, 50));
            // All four values are moved off their defaults, so a reset that skips one of them
            // shows up.
            m_XZoom.m_Param.SetValue(8);
            m_YZoom.m_Param.SetValue(3);
            m_XOffset.m_Param.SetValue(0.1);
            m_YOffset.m_Param.SetValue(0.9);
            // The counters run on from row to row, so each row compares with the counts taken just
            // before its gesture.
            const int captures = ViewCaptures();
            const int releases = ViewReleases();
            row.m_Gesture(*this);
            EXPECT_EQ(m_XZoom.Value(), 1);
            EXPECT_EQ(m_YZoom.Value(), 1);
            EXPECT_EQ(m_XOffset.Value(), 0.5);
            EXPECT_EQ(m_YOffset.Value(), 0.5);
            EXPECT_EQ(ViewCaptures() - captures, 4) << "once per parameter";
            EXPECT_EQ(ViewReleases() - releases, 4);
            EXPECT_EQ(m_Selector.m_Graphics.GetSelectionRectangle().size, C2DSize()) << "no selection drawn";
            // The selector outlives the row, so the key set by the Control row is put back to Alt,
            // the setting the Option-click row works with.
            m_Selector.m_MouseControl.SetResetModifierKey(GUI::kModifierAlt);
        }
    }

    TEST_F(ZoomSelectorTest, ADragDrawsItsOutlineAndMovesThePointerParameters)
    {
        const auto placed = Place(m_Selector, C2DPoint(50, 50));
        // Sampled outside the selector, so it stays the plain window colour whatever the selector
        // draws.
        const std::uint32_t background = PixelAt(-5, -5);
        CRedrawLog redraws(m_Selector.m_Graphics.GetRedrawEvent());
        Move(120, 80);
        Down(120, 80);
        Move(100, 60);
        // The corners are sorted and both end pixels belong to the outline: columns 100..120 make
        // a width of 21.
        EXPECT_EQ(m_Selector.m_Graphics.GetSelectionRectangle(), C2DRectangle(100, 60, 21, 21))
            << "dragged up and to the left";
        EXPECT_EQ(redraws.m_Rectangles.back(), C2DRectangle(100, 60, 21, 21));
        EXPECT_NEAR(m_X.Value(), 100.0 / 199, 1e-12);
        // Row 60 counts from the top, so y is 1 - 60 / 99 = 39 / 99.
        EXPECT_NEAR(m_Y.Value(), 39.0 / 99, 1e-12);
        EXPECT_EQ(PixelAt(100.5, 60.5), 0xFFFFFFFFu);
        // Column 120 is the last of the 21, at 100 + 20; the half added to each coordinate aims at
        // the middle of a pixel.
        EXPECT_EQ(PixelAt(120.5, 80.5), 0xFFFFFFFFu);
        EXPECT_EQ(PixelAt(110.5, 70.5), background) << "only the outline";
        EXPECT_EQ(PixelAt(99.5, 60.5), background);
        redraws.m_Rectangles.clear();
        // The pointer crosses the pressed point (120, 80), which stays a corner: the outline is
        // now 120..130, 11 pixels each way.
        Move(130, 90);
        EXPECT_EQ(redraws.m_Rectangles,
                  (std::vector<C2DRectangle>{C2DRectangle(100, 60, 21, 21), C2DRectangle(120, 80, 11, 11)}))
            << "the old outline and the new one";
        Up(130, 90);
        EXPECT_EQ(PixelAt(130.5, 90.5), background);
    }

    TEST_F(ZoomSelectorTest, ASelectionLeftOpenIsReleasedWithTheWidget)
    {
        // Held by pointer so that the test can destroy it in mid-drag. The fixture's own selector
        // shares the parameters but is not placed, so the counts come from this one.
        auto selector = std::make_unique<GW::CGUIXYZoomSelector>(
            &m_X.m_Param, &m_Y.m_Param, &m_XZoom.m_Param, &m_XOffset.m_Param, &m_YZoom.m_Param, &m_YOffset.m_Param);
        selector->SetSize(C2DSize(200, 100));
        {
            // The block ends the placement while the button is still down and the selector still
            // exists; no Up is ever sent.
            const auto placed = Place(*selector, C2DPoint(50, 50));
            Move(20, 20);
            Down(20, 20);
            Move(60, 60);
            EXPECT_EQ(ViewCaptures(), 4);
            EXPECT_EQ(ViewReleases(), 0);
        }
        selector.reset();
        EXPECT_EQ(ViewReleases(), 4);
        // Finishing the drag would have zoomed x to 200 / 41, as columns 20..60 are 41 pixels.
        // Giving up the selection closes the four edits and leaves the zoom alone.
        EXPECT_EQ(m_XZoom.Value(), 1) << "nothing is written";
    }

    TEST_F(ZoomSelectorTest, TheOutlineGraphicsRepaintsOnlyWhatChanged)
    {
        CRedrawLog redraws(m_Selector.m_Graphics.GetRedrawEvent());
        m_Selector.m_Graphics.SetSelectionRectangle(C2DRectangle(10, 10, 5, 5));
        // Setting the same rectangle again asks for no repaint, so the log holds two entries for
        // the first call and two for the third.
        m_Selector.m_Graphics.SetSelectionRectangle(C2DRectangle(10, 10, 5, 5));
        // A negative width is taken as 0, which is why the last logged rectangle is 0 wide.
        m_Selector.m_Graphics.SetSelectionRectangle(C2DRectangle(10, 10, -3, 5));
        EXPECT_EQ(redraws.m_Rectangles,
                  (std::vector<C2DRectangle>{C2DRectangle(0, 0, 0, 0), C2DRectangle(10, 10, 5, 5),
                                             C2DRectangle(10, 10, 5, 5), C2DRectangle(10, 10, 0, 5)}));
        redraws.m_Rectangles.clear();
        m_Selector.m_Graphics.m_Rectangle.SetColor(Core::CColor(255, 0, 0));
        EXPECT_EQ(redraws.m_Rectangles, (std::vector<C2DRectangle>{C2DRectangle(10, 10, 0, 5)}))
            << "a new colour repaints the outline where it is";
        // The point is far from the outline but inside the 200 x 100 area: the hit area is not
        // limited to what is drawn.
        EXPECT_TRUE(m_Selector.m_Graphics.HitTest(C2DPoint(150, 90)));
        EXPECT_TRUE(m_Selector.m_Graphics.IsTransparent());
    }
} // namespace PadsTest
