// The film-strip widgets: the knob's gestures, the parameter button and the meter, each hosted in a window and
// driven at points of it. Their strips are drawn here: frame k of the strip of state s is one colour whose blue is
// k and whose red tells s, so one pixel gives both the frame and the state shown.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KnobsTest
{
    using namespace ModelWidgetFixture;

    // Every rectangle a graphics asks to repaint, for its lifetime.
    class CRedrawLog
    {
    public:
        // Listens from here on, so repaints asked for before the log is made are not in it.
        explicit CRedrawLog(Core::TIArgEventProvider<const C2DRectangle&>& event) : m_Event(event)
        {
            m_Event.AddListener(m_Command);
        }
        // The event is used once more here, so the graphics that owns it must outlive the log:
        // declare the log after the widget.
        ~CRedrawLog() { m_Event.RemoveListener(m_Command); }
        // The command holds a pointer to this log, so a copy would go on noting into the first
        // one.
        CRedrawLog(const CRedrawLog&) = delete;
        CRedrawLog& operator=(const CRedrawLog&) = delete;

        std::vector<C2DRectangle> m_Rectangles;

    private:
        // Keeps a copy, as the reference need not be valid once the notification is over.
        void Note(const C2DRectangle& rectangle) { m_Rectangles.push_back(rectangle); }

        Core::TIArgEventProvider<const C2DRectangle&>& m_Event;
        Core::TArgCommand<CRedrawLog, const C2DRectangle&> m_Command{this, &CRedrawLog::Note};
    };

    // The side of a frame and so of each film-strip widget here; point (10, 10) is its middle,
    // clear of the edges.
    constexpr int kFrameSide = 20;

    // Draws a vertical strip of frames 20 x 20 for one state into a bitmap 20 x (20 x frames).
    void DrawStrip(Graphics::CDIBBitmap& strip, int frames, int state)
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(strip.CreateDrawSurface());
        for (int frame = 0; frame < frames; ++frame)
        {
            // Blue is one byte, so up to 256 frames can be told apart; the longest strip here has
            // 64. Frame 3 of state 2 becomes red 110, green 200, blue 3, which FrameOf and StateOf
            // turn back into 3 and 2.
            Graphics::SetSourceColor(
                *surface,
                Core::CColor(static_cast<std::uint8_t>(StateRed(state)), 200, static_cast<std::uint8_t>(frame)), 1);
            // Frame k fills the rows from 20k up to 20k + 20, so frame 3 lies at y 60 to 80.
            Graphics::FillRectangle(*surface,
                                    C2DRectangle(C2DPoint(0, kFrameSide * frame), C2DSize(kFrameSide, kFrameSide)));
        }
        // Drawing is finished before SetStrips passes the bitmap on to the graphics.
        surface.reset();
    }

    // Sets the frames count, gives every state its strip and fits the graphics.
    void SetStrips(GW::CParamFilmStripGraphics& graphics, int frames, int states)
    {
        // The count goes in as it was given, even 0 or negative, so that the tests see what the
        // graphics itself makes of it.
        graphics.SetFramesCount(frames);
        for (int state = 0; state < states; ++state)
        {
            // A bitmap needs some height, so a count below 1 still gets a strip of one frame,
            // which matches the count of 1 the graphics then reports.
            const int drawn = frames < 1 ? 1 : frames;
            Graphics::CDIBBitmap strip(C2DSize(kFrameSide, kFrameSide * drawn), 32);
            DrawStrip(strip, drawn, state);
            graphics.SetStateImage(state, strip);
        }
        // Comes last because the size depends on both the count and the strips: five frames in a
        // strip of 20 x 100 give a widget of 20 x 20.
        graphics.FitSizeToImages();
    }

    // Blue is the lowest byte of 0xAARRGGBB. A pixel outside the strips gives a number too, 0 for
    // an empty one, so it is StateOf, with its -1, that tells whether a strip is shown at all.
    int FrameOf(std::uint32_t pixel)
    {
        return static_cast<int>(pixel & 0xFF);
    }

    // The arrow and page keys as the keyboard sends them.
    constexpr const char* kUpArrow = "\xEF\x9C\x80";
    constexpr const char* kPageUp = "\xEF\x9C\xAC";

    class KnobsTest : public CWidgetHostTest
    {
    public:
        // The knob sits at (100, 100) of the window, so that drags have room above it.
        static constexpr double kAt = 100;

        // PixelAt handles pending events before it takes the picture, so a repaint caused by the
        // line before is already in it.
        int ShownFrame() { return FrameOf(PixelAt(10, 10)); }
        int ShownState() { return StateOf(PixelAt(10, 10)); }
        void Focus(GUI::ILightWidget& widget)
        {
            // The key calls of the driver name no widget; a knob must have the focus before a test
            // sends it keys.
            widget.SetFocus(true);
            Testing::ProcessEvents();
        }
        void Wheel(double x, double y, double delta, unsigned long flags = 0)
        {
            // Takes the place in the widget's own points, as the other input helpers do, but
            // leaves the clock alone.
            Testing::Wheel(m_Window, At(x, y), delta, flags);
        }
    };

    // One gesture on a knob over a real parameter 0..1 (default 0.25) that starts at 0.
    struct CKnobRow
    {
        const char* m_Name;
        // Runs after the strips and the position count are set and before the knob is placed, so
        // it can override either.
        std::function<void(GW::CGUIImageParamKnob&)> m_Setup;
        std::function<void(KnobsTest&)> m_Gesture;
        double m_Value;
        // Edits begun and ended by the gesture alone; what placing and focusing may add is
        // subtracted.
        int m_Captures;
        int m_Releases;
    };

    // The value starts at 0 while the default is 0.25, so a reset, a full turn and no change at
    // all end in different values. Each row has its own parameter and knob, so nothing carries
    // over.
    TEST_F(KnobsTest, KnobGestures)
    {
        using T = KnobsTest;
        const auto none = [](GW::CGUIImageParamKnob&) {};
        const CKnobRow rows[] = {
            {"60 px up: the whole range", none,
             [](T& t) {
                 // From y 10 to y -50 is 60 px, the full range without any SetPixelRange call, so
                 // one pixel is worth 1/60 of the range.
                 t.Down(10, 10);
                 t.Move(10, -50);
                 t.Up(10, -50);
             },
             1.0, 1, 1},
            {"past the end and back: moves only after the turning point", none,
             [](T& t) {
                 t.Down(10, 10);
                 t.Move(10, -50);
                 // 90 px up, 30 beyond the end, with the value held at 1. These pixels still
                 // count: at y -40 the pointer is 50 px above the press, hence 50/60. Were the
                 // overshoot dropped, the 40 px back would leave 20/60.
                 t.Move(10, -80);
                 t.Move(10, -40);
                 t.Up(10, -40);
             },
             50.0 / 60, 1, 1},
            {"horizontal: 30 px right", [](GW::CGUIImageParamKnob& k) { k.SetHorizontal(true); },
             [](T& t) {
                 t.Down(10, 10);
                 // Also 10 px up, which must not count: 30/60 is 0.5, and the vertical part would
                 // add another 1/6.
                 t.Move(40, 0);
                 t.Up(40, 0);
             },
             0.5, 1, 1},
            {"Shift mid-drag holds, then a tenth of the speed", none,
             [](T& t) {
                 t.Down(10, 10);
                 t.Move(10, -20);
                 // Same place, now with Shift: changing the speed must not make the value jump. It
                 // stays at 30/60, and the next 30 px add 30/600, which gives 0.55.
                 t.Move(10, -20, kShift);
                 t.Move(10, -50, kShift);
                 t.Up(10, -50, 0, kShift);
             },
             0.55, 1, 1},
            {"Shift let go continues at full speed from there", none,
             [](T& t) {
                 t.Down(10, 10, 0, kShift);
                 t.Move(10, -20, kShift);
                 // Shift is let go without moving, so the 30/600 = 0.05 reached so far stands; the
                 // last 6 px count in full and add 0.1.
                 t.Move(10, -20);
                 t.Move(10, -26);
                 t.Up(10, -26);
             },
             0.05 + 0.1, 1, 1},
            {"pixel range 0: a drag sets nothing", [](GW::CGUIImageParamKnob& k) { k.SetPixelRange(0); },
             [](T& t) {
                 t.Down(10, 10);
                 // With a range of 0 there is no distance to divide by, so 60 px leave the value
                 // at 0. The press still makes one complete edit.
                 t.Move(10, -50);
                 t.Up(10, -50);
             },
             0, 1, 1},
            {"Option-click resets and starts no drag", none,
             [](T& t) {
                 t.Down(10, 10, 0, kOption);
                 // 60 px that would take the value to 1 if the click had also begun a drag; 0.25
                 // shows that it did not.
                 t.Move(10, -50, kOption);
                 t.Up(10, -50, 0, kOption);
             },
             0.25, 1, 1},
            {"Control-click resets with the Control reset key",
             [](GW::CGUIImageParamKnob& k) { k.m_MouseControl.SetResetModifierKey(GUI::kModifierControl); },
             [](T& t) { t.Click(10, 10, 0, kControl); }, 0.25, 1, 1},
            {"Option-click drags with the Control reset key",
             [](GW::CGUIImageParamKnob& k) { k.m_MouseControl.SetResetModifierKey(GUI::kModifierControl); },
             [](T& t) {
                 t.Down(10, 10, 0, kOption);
                 // With the reset moved to Control, Option has no special part in the press: 30 px
                 // at full speed give 0.5, not the default 0.25.
                 t.Move(10, -20, kOption);
                 t.Up(10, -20, 0, kOption);
             },
             0.5, 1, 1},
            {"right click resets", none, [](T& t) { t.Click(10, 10, 1); }, 0.25, 1, 1},
            {"a wheel notch: a pixel of the range", none, [](T& t) { t.Wheel(10, 10, 1); }, 1.0 / 60, 1, 1},
            {"a wheel notch with Shift: a tenth of it", none, [](T& t) { t.Wheel(10, 10, 1, kShift); }, 1.0 / 600, 1,
             1},
            {"a wheel turn below a notch: no change", none, [](T& t) { t.Wheel(10, 10, 0.5); }, 0, 1, 1},
            {"up arrow", none,
             [](T&) {
                 Testing::KeyDown(kUpArrow);
                 Testing::KeyUp(kUpArrow);
             },
             1.0 / 60, 1, 1},
            {"held up arrow: one edit", none,
             [](T&) {
                 Testing::KeyDown(kUpArrow);
                 // The last argument marks a repeat of the held key. It raises the value a second
                 // time, to 2/60, but must stay within the edit the first press began, which the
                 // key up ends.
                 Testing::KeyDown(kUpArrow, 0, nullptr, 0, true);
                 Testing::KeyUp(kUpArrow);
             },
             2.0 / 60, 1, 1},
            {"page up: five steps", none,
             [](T&) {
                 Testing::KeyDown(kPageUp);
                 Testing::KeyUp(kPageUp);
             },
             5.0 / 60, 1, 1},
            {"'+' raises", none, [](T&) { Testing::Key("+"); }, 1.0 / 60, 1, 1},
            {"'+' on a reversed knob raises", [](GW::CGUIImageParamKnob& k) { k.m_Control.SetReverse(true); },
             [](T&) { Testing::Key("+"); }, 1.0 / 60, 1, 1},
            {"'-' on a reversed knob lowers from the top",
             [](GW::CGUIImageParamKnob& k) {
                 k.m_Control.SetReverse(true);
                 // Set before the counts are read. Starting from the top leaves room to go down,
                 // so a '-' that raised would show up as an unchanged 1.
                 k.m_Control.GetTarget()->SetValue(1);
             },
             [](T&) { Testing::Key("-"); }, 59.0 / 60, 1, 1},
            {"'d' resets", none, [](T&) { Testing::Key("d"); }, 0.25, 1, 1},
        };
        for (const CKnobRow& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
            // The probe's constructor also sets the value to the default, so the start at 0 has to
            // be set afterwards.
            probe.m_Param.SetValue(0);
            GW::CGUIImageParamKnob knob(&probe.m_Param);
            // Two frames give the knob two positions, 0 and 1, which could not hold a step of
            // 1/60; the continuous setting therefore has to follow.
            SetStrips(knob.m_Graphics, 2, 5);
            // Continuous, as the skin's "positions_count" can make it after the frames.
            knob.m_Control.SetPositionsCount(-1);
            row.m_Setup(knob);
            const auto placed = Place(knob, C2DPoint(kAt, kAt));
            Focus(knob);
            // Brings the pointer over the knob before the counts are read, so that entering it is
            // not part of the gesture.
            Move(10, 10);
            const int captures = probe.m_Captures.m_Count;
            const int releases = probe.m_Releases.m_Count;
            row.m_Gesture(*this);
            // The expected values are fractions such as 50/60, reached in several steps, so they
            // are compared with a tolerance.
            EXPECT_NEAR(probe.Value(), row.m_Value, 1e-9);
            EXPECT_EQ(probe.m_Captures.m_Count - captures, row.m_Captures);
            EXPECT_EQ(probe.m_Releases.m_Count - releases, row.m_Releases);
            // However the gesture went, nothing may be left hanging: neither the pushed look nor a
            // drag.
            EXPECT_FALSE(knob.m_State.IsPushed());
            EXPECT_FALSE(knob.m_MouseControl.IsDragging());
            // The placement resets the same pointer when it goes; by then it is empty and that
            // does nothing.
            m_Host.reset();
        }
    }

    // The parameter is set directly, without a gesture, so this checks the way from the value to
    // the picture. Frame and state are read from the same pixel and must change independently of
    // each other.
    TEST_F(KnobsTest, TheFrameFollowsThePositionAndTheStripTheState)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIImageParamKnob knob(&probe.m_Param);
        SetStrips(knob.m_Graphics, 5, 5);
        // One frame, not the whole strip of 20 x 100.
        EXPECT_EQ(knob.GetSize(), C2DSize(kFrameSide, kFrameSide));
        const auto placed = Place(knob, C2DPoint(kAt, kAt));
        // Five frames stand at 0, 0.25, 0.5, 0.75 and 1. The change from frame 0 to frame 1 lies
        // halfway, at 0.125, so 0.12 and 0.13 fall on either side of it.
        const struct
        {
            double m_Value;
            int m_Frame;
        } rows[] = {{0, 0}, {0.12, 0}, {0.13, 1}, {0.75, 3}, {1, 4}};
        for (const auto& row : rows)
        {
            probe.m_Param.SetValue(row.m_Value);
            EXPECT_EQ(ShownFrame(), row.m_Frame) << row.m_Value;
            EXPECT_EQ(ShownState(), GW::PushableWidget::kNormal);
        }
        Move(10, 10);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kMouseOver);
        Down(10, 10);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kPushed);
        // The value is still 1 from the last row: a press without a move changes the strip and not
        // the frame.
        EXPECT_EQ(ShownFrame(), 4);
        Up(10, 10);
        // The pointer still lies over the knob, yet the disabled state is the one shown.
        knob.SetEnabled(false);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kDisabled);
        EXPECT_EQ(ShownFrame(), 4);
    }

    TEST_F(KnobsTest, AKnobWithoutAParameterShowsFrameZeroAndForwardsTheEvents)
    {
        // Null is a valid parameter here: drawing and input must both do without one.
        GW::CGUIImageParamKnob knob(nullptr);
        // Four frames, so that a frame other than 0 could be seen if the drag or the wheel moved
        // anything.
        SetStrips(knob.m_Graphics, 4, 5);
        const auto placed = Place(knob, C2DPoint(kAt, kAt));
        EXPECT_EQ(ShownFrame(), 0);
        Down(10, 10);
        Move(10, -50);
        Up(10, -50);
        Wheel(10, 10, 3);
        EXPECT_EQ(ShownFrame(), 0);
        EXPECT_FALSE(knob.m_State.IsPushed());
    }

    // "images_count" 31 on a continuous parameter gives 31 positions: a notch is 1/30, with Shift 1/300.
    TEST_F(KnobsTest, FramesMakePositionsAndShiftRefinesThem)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIImageParamKnob knob(&probe.m_Param);
        SetStrips(knob.m_Graphics, 31, 5);
        const auto placed = Place(knob, C2DPoint(kAt, kAt));
        Move(10, 10);
        Wheel(10, 10, 1);
        EXPECT_NEAR(probe.Value(), 1.0 / 30, 1e-12);
        EXPECT_EQ(ShownFrame(), 1);
        // A tenth of 1/30. The result lies between two frame positions, and the knob must hold it
        // rather than round it away.
        Wheel(10, 10, 1, kShift);
        EXPECT_NEAR(probe.Value(), 1.0 / 30 + 1.0 / 300, 1e-12);
        // Two full notches down from about 0.037 would pass below 0, so the value stops at the end
        // of the range and the fine remainder is gone.
        Wheel(10, 10, -2);
        EXPECT_NEAR(probe.Value(), 0.0, 1e-12) << "back on the coarse positions";
        // A drag lands on positions: 9 px of 60 is 4.5 thirtieths, the nearest position the fifth.
        Down(10, 10);
        Move(10, 1);
        Up(10, 1);
        // A whole number of thirtieths means that the value lies on a position. The drag ends
        // halfway between the fourth and the fifth, so the bounds below accept either.
        EXPECT_NEAR(probe.Value() * 30, std::round(probe.Value() * 30), 1e-9);
        EXPECT_GE(probe.Value(), 4.0 / 30 - 1e-12);
        EXPECT_LE(probe.Value(), 5.0 / 30 + 1e-12);
    }

    // A boolean parameter cannot hold the fine positions: the control refuses fine mode and Shift keeps the speed.
    TEST_F(KnobsTest, OnABooleanShiftChangesNothing)
    {
        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        GW::CGUIImageParamKnob knob(&probe.m_Param);
        SetStrips(knob.m_Graphics, 2, 5);
        const auto placed = Place(knob, C2DPoint(kAt, kAt));
        // 40/60 is nearer to 1 than to 0, so the parameter turns on. At a tenth of the speed the
        // drag would come to 0.067 and leave it at 0.
        Down(10, 10, 0, kShift);
        Move(10, -30, kShift);
        Up(10, -30, 0, kShift);
        EXPECT_EQ(probe.Value(), 1) << "40 px of 60 at full speed";
        EXPECT_EQ(ShownFrame(), 1);
    }

    // A single frame (or "images_count" below 1, which counts as 1) leaves one position: wheel and keys keep the
    // value and nothing divides by zero.
    TEST_F(KnobsTest, OnePositionKeepsItsValue)
    {
        for (const int frames : {1, 0, -3})
        {
            SCOPED_TRACE(frames);
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.3);
            GW::CGUIImageParamKnob knob(&probe.m_Param);
            SetStrips(knob.m_Graphics, frames, 5);
            // Counts below 1 are raised to 1, which the size, the positions and the drawing then
            // rely on.
            EXPECT_EQ(knob.m_Graphics.GetFramesCount(), 1);
            EXPECT_EQ(knob.GetSize(), C2DSize(kFrameSide, kFrameSide));
            const auto placed = Place(knob, C2DPoint(kAt, kAt));
            Focus(knob);
            Move(10, 10);
            // Read once the knob is set up and placed, so the check concerns the input alone.
            const double before = probe.Value();
            Wheel(10, 10, 1);
            Testing::Key(kUpArrow);
            Testing::Key("+");
            EXPECT_EQ(probe.Value(), before);
            EXPECT_EQ(ShownFrame(), 0);
            // Leaves open whether input without effect makes an edit, but an edit that begins must
            // also end.
            EXPECT_EQ(probe.m_Captures.m_Count, probe.m_Releases.m_Count);
            m_Host.reset();
        }
    }

    TEST_F(KnobsTest, AValueChangeRepaintsTheKnobsRectangleOnly)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIImageParamKnob knob(&probe.m_Param);
        SetStrips(knob.m_Graphics, 5, 5);
        const auto placed = Place(knob, C2DPoint(kAt, kAt));
        // Made after the knob is placed, so that the repaints of showing it are not counted.
        CRedrawLog log(knob.m_Graphics.GetRedrawEvent());
        // Below 0.125, the middle between the first two of five positions, so frame 0 stays and
        // nothing needs painting.
        probe.m_Param.SetValue(0.05);
        EXPECT_TRUE(log.m_Rectangles.empty()) << "the same frame";
        probe.m_Param.SetValue(0.5);
        // An assertion that stops the test, as the next line reads the first element.
        ASSERT_EQ(log.m_Rectangles.size(), 1u);
        // In the knob's own coordinates: it starts at (0, 0) although the knob sits at (100, 100)
        // of the window.
        EXPECT_EQ(log.m_Rectangles[0], C2DRectangle(C2DPoint(), C2DSize(kFrameSide, kFrameSide)));
    }

    // A gesture cut short, by the widget's end or by the focus going while a key is held, still ends its edit.
    TEST_F(KnobsTest, AnUnfinishedGestureIsReleased)
    {
        // Each start leaves its button or key down, so the edit is open when the block below ends.
        const struct
        {
            const char* m_Name;
            std::function<void(KnobsTest&)> m_Start;
            bool m_LoseFocus;
        } rows[] = {
            {"destroyed mid-drag",
             [](KnobsTest& t) {
                 t.Down(10, 10);
                 t.Move(10, -20);
             },
             false},
            {"destroyed during a right click", [](KnobsTest& t) { t.Down(10, 10, 1); }, false},
            {"destroyed with an arrow held", [](KnobsTest&) { Testing::KeyDown(kUpArrow); }, false},
            {"focus lost with an arrow held", [](KnobsTest&) { Testing::KeyDown(kUpArrow); }, true},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            // Outside the inner block, so that it outlives the knob and its counts can be read
            // after the knob is gone.
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
            {
                GW::CGUIImageParamKnob knob(&probe.m_Param);
                SetStrips(knob.m_Graphics, 2, 5);
                const auto placed = Place(knob, C2DPoint(kAt, kAt));
                Focus(knob);
                row.m_Start(*this);
                // The edit must be open at this point, otherwise the release checked later would
                // prove nothing.
                EXPECT_EQ(probe.m_Captures.m_Count, 1);
                EXPECT_EQ(probe.m_Releases.m_Count, 0);
                if (row.m_LoseFocus)
                {
                    GUI::Private::CDummyEvent event;
                    // Calls the keyboard target directly, so the focus loss is the only thing that
                    // can end the edit before the knob goes.
                    knob.GetKeyboardTarget().OnFocusLost(event);
                    EXPECT_EQ(probe.m_Releases.m_Count, 1);
                }
            }
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            // Also checks the row that lost the focus: destroying the knob afterwards must not
            // release a second time.
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
            m_Host.reset();
        }
    }

    // Shift's own key down and up, or an arrow pressed and let go, during a drag belong to the drag's edit: it ends
    // at the button up only.
    TEST_F(KnobsTest, KeysDuringADragKeepItsEdit)
    {
        const struct
        {
            const char* m_Name;
            std::function<void()> m_Keys;
        } rows[] = {
            {"Shift", [] { Testing::FlagsChanged(kShift); }},
            {"an arrow",
             [] {
                 Testing::KeyDown(kUpArrow);
                 Testing::KeyUp(kUpArrow);
             }},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
            GW::CGUIImageParamKnob knob(&probe.m_Param);
            SetStrips(knob.m_Graphics, 2, 5);
            // Without this the two frames would leave two positions, and the short moves would not
            // each change the value.
            knob.m_Control.SetPositionsCount(-1);
            const auto placed = Place(knob, C2DPoint(kAt, kAt));
            Focus(knob);
            Move(10, 10);
            Down(10, 10);
            Move(10, 0);
            // Sent between two moves with the button held. The arrow's key up ends an edit when
            // used alone, so here it must leave the drag's edit open.
            row.m_Keys();
            Move(10, -10);
            // Lets go of Shift for the first row; in the arrow row no modifier was down.
            Testing::FlagsChanged(0);
            Move(10, -20);
            EXPECT_TRUE(probe.m_Param.IsCaptured());
            EXPECT_EQ(probe.m_Releases.m_Count, 0);
            Up(10, -20);
            // One capture for the entire gesture: the keys neither opened an edit of their own nor
            // split the drag's.
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
            m_Host.reset();
        }
    }

    // The parameter button steps through the positions its frames make; the frame shows the position.
    TEST_F(KnobsTest, ParamButtonGestures)
    {
        using T = KnobsTest;
        // An integer of 0 to 3 over four frames, so value, position and frame are the same number
        // and one column can check them all.
        const struct
        {
            const char* m_Name;
            bool m_Loop;
            double m_Start;
            std::function<void(T&)> m_Gesture;
            double m_Value;
            // Serves for the releases too, as each edit must be closed by the end of the gesture.
            // A click that cannot step further still counts as one.
            int m_Captures;
        } rows[] = {
            {"click steps", true, 1, [](T& t) { t.Click(10, 10); }, 2, 1},
            {"click at the last loops", true, 3, [](T& t) { t.Click(10, 10); }, 0, 1},
            {"click at the last stops without loop", false, 3, [](T& t) { t.Click(10, 10); }, 3, 1},
            {"released outside: unchanged", true, 1,
             [](T& t) {
                 t.Down(10, 10);
                 // Outside the 20 x 20 button. The edit opened by the press is closed by the
                 // release, but the value does not step.
                 t.Move(60, 60);
                 t.Up(60, 60);
             },
             1, 1},
            {"double-click steps twice", true, 0, [](T& t) { t.DoubleClick(10, 10); }, 2, 2},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeInteger, 0, 3, 0);
            probe.m_Param.SetValue(row.m_Start);
            GW::CGUIImageParamButton button(&probe.m_Param);
            SetStrips(button.m_Graphics, 4, 5);
            button.SetLoop(row.m_Loop);
            EXPECT_EQ(button.IsLoop(), row.m_Loop);
            const auto placed = Place(button, C2DPoint(kAt, kAt));
            Move(10, 10);
            EXPECT_EQ(ShownFrame(), static_cast<int>(row.m_Start));
            row.m_Gesture(*this);
            // Compared exactly: the steps are whole numbers. The double-click goes from 0 to 2 in
            // two edits, so its second press is a full click.
            EXPECT_EQ(probe.Value(), row.m_Value);
            EXPECT_EQ(probe.m_Captures.m_Count, row.m_Captures);
            EXPECT_EQ(probe.m_Releases.m_Count, row.m_Captures);
            EXPECT_EQ(ShownFrame(), static_cast<int>(row.m_Value));
            m_Host.reset();
        }
    }

    TEST_F(KnobsTest, TheParamButtonShowsItsPush)
    {
        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        GW::CGUIImageParamButton button(&probe.m_Param);
        SetStrips(button.m_Graphics, 2, 5);
        const auto placed = Place(button, C2DPoint(kAt, kAt));
        Down(10, 10);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kPushed);
        // The press changes the look alone; the value steps at the release.
        EXPECT_EQ(ShownFrame(), 0);
        Up(10, 10);
        // The pointer has not left the button, so it returns to the mouse-over strip and not to
        // the normal one.
        EXPECT_EQ(ShownState(), GW::PushableWidget::kMouseOver);
        EXPECT_EQ(ShownFrame(), 1);
        Click(10, 10);
        // With two positions a second click goes from the last back to the first; SetLoop was not
        // called here.
        EXPECT_EQ(probe.Value(), 0);
    }

    TEST_F(KnobsTest, TheMeterShowsThePositionAndTheInactiveStrip)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIImageParamMeter meter(&probe.m_Param);
        SetStrips(meter.m_Graphics, 64, 2);
        EXPECT_EQ(meter.m_Graphics.GetDrawer().GetCatalog().GetCount(), 2) << "only the two states have entries";
        // The number of frames became the number of positions, although the parameter is
        // continuous.
        EXPECT_EQ(meter.m_Viewer.GetPositionsCount(), 64);
        EXPECT_FALSE(meter.IsMouseSensitive());
        const auto placed = Place(meter, C2DPoint(kAt, kAt));
        EXPECT_EQ(ShownFrame(), 0);
        EXPECT_EQ(ShownState(), GW::InactiveWidget::kActive);
        probe.m_Param.SetValue(1);
        EXPECT_EQ(ShownFrame(), 63);
        // Disabling swaps the strip and keeps the position, so the last frame must still show.
        meter.SetEnabled(false);
        EXPECT_EQ(meter.m_State.GetValue(), GW::InactiveWidget::kInactive);
        EXPECT_EQ(ShownState(), GW::InactiveWidget::kInactive);
        EXPECT_EQ(ShownFrame(), 63);
        meter.SetEnabled(true);
        EXPECT_EQ(ShownState(), GW::InactiveWidget::kActive);
        // The position of a continuous parameter lands on the frames.
        probe.m_Param.SetValue(0.25);
        // 0.25 of the 63 steps is 15.75, and the nearest frame is 16.
        EXPECT_EQ(ShownFrame(), 16);
        // The position itself is rounded, to 16/63, and not just the frame picked for drawing.
        EXPECT_NEAR(meter.m_Viewer.GetPosition() * 63, std::round(meter.m_Viewer.GetPosition() * 63), 1e-9);
        // Input never edits it.
        Down(10, 10);
        Move(10, -50);
        Up(10, -50);
        Wheel(10, 10, 2);
        // Counts from the creation of the probe, so neither placing nor disabling the meter made
        // an edit either.
        EXPECT_EQ(probe.m_Captures.m_Count, 0);
    }

    // A meter laid over a knob shows itself but lets every input through to the knob.
    TEST_F(KnobsTest, InputOverAMeterReachesTheWidgetBelow)
    {
        // Opposite ends of the range, so the frame tells which widget is seen: 0 for the knob, 3
        // for the meter.
        CParamProbe knobParam(DM::eParamTypeReal, 0, 1, 0);
        CParamProbe meterParam(DM::eParamTypeReal, 0, 1, 1);
        GW::CGUIImageParamKnob knob(&knobParam.m_Param);
        SetStrips(knob.m_Graphics, 4, 5);
        // Four frames would leave steps of 1/3; the drag to 0.5 and the notch of 1/60 need the
        // continuous setting.
        knob.m_Control.SetPositionsCount(-1);
        GW::CGUIImageParamMeter meter(&meterParam.m_Param);
        SetStrips(meter.m_Graphics, 4, 2);
        // Made after its children, so that it goes first and lets them go.
        Graphics::C2DEmptyGraphics empty;
        // Borrows the graphics, which is declared first and so outlives it.
        GUI::LightWidgets::CGraphicsLightWidget root(&empty, 0);
        root.SetSize(C2DSize(kFrameSide, kFrameSide));
        root.AddChild(&knob, 0, nullptr);
        // Added second, so it lies over the knob and covers it completely, both being 20 x 20.
        root.AddChild(&meter, 0, nullptr);
        const auto placed = Place(root, C2DPoint(kAt, kAt));
        EXPECT_EQ(ShownFrame(), 3) << "the meter is on top";
        Move(10, 10);
        Down(10, 10);
        Move(10, -20);
        Up(10, -20);
        // 30 px of 60, the same as on a knob with nothing above it.
        EXPECT_DOUBLE_EQ(knobParam.Value(), 0.5);
        Wheel(10, 10, 1);
        EXPECT_DOUBLE_EQ(knobParam.Value(), 0.5 + 1.0 / 60);
        // The drag and the wheel notch are one edit each.
        EXPECT_EQ(knobParam.m_Captures.m_Count, 2);
        EXPECT_EQ(meterParam.m_Captures.m_Count, 0);
        EXPECT_EQ(meterParam.Value(), 1);
    }

    TEST_F(KnobsTest, AMeterWithoutFramesCountsOne)
    {
        for (const int frames : {0, -5})
        {
            SCOPED_TRACE(frames);
            // The value is at the top of the range, where a meter with several frames shows the
            // last; with one it must still be frame 0.
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 1);
            GW::CGUIImageParamMeter meter(&probe.m_Param);
            SetStrips(meter.m_Graphics, frames, 2);
            EXPECT_EQ(meter.m_Graphics.GetFramesCount(), 1);
            // Raising the frame count to 1 must not disturb the states: both keep their entries.
            EXPECT_EQ(meter.m_Graphics.GetDrawer().GetCatalog().GetCount(), 2);
            const auto placed = Place(meter, C2DPoint(kAt, kAt));
            EXPECT_EQ(ShownFrame(), 0);
            m_Host.reset();
        }
    }
} // namespace KnobsTest
