// The scratch pad and the image joystick: three parameters moved by a drag (X, Y), the wheel (Z) and the keys,
// hosted in a window and driven at points of it.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Pellam/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Pellam/GUI/CDummyEvent.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ScratchPadTest
{
    using namespace ModelWidgetFixture;

    class CRedrawLog
    {
    public:
        explicit CRedrawLog(Core::TIArgEventProvider<const C2DRectangle&>& event) : m_Event(event)
        {
            m_Event.AddListener(m_Command);
        }
        ~CRedrawLog() { m_Event.RemoveListener(m_Command); }
        CRedrawLog(const CRedrawLog&) = delete;
        CRedrawLog& operator=(const CRedrawLog&) = delete;

        std::vector<C2DRectangle> m_Rectangles;

    private:
        void Note(const C2DRectangle& rectangle) { m_Rectangles.push_back(rectangle); }

        Core::TIArgEventProvider<const C2DRectangle&>& m_Event;
        Core::TArgCommand<CRedrawLog, const C2DRectangle&> m_Command{this, &CRedrawLog::Note};
    };

    constexpr const char* kUpArrow = "\xEF\x9C\x80";
    constexpr const char* kRightArrow = "\xEF\x9C\x83";
    constexpr const char* kPageUp = "\xEF\x9C\xAC";

    // Three real parameters 0..1 at 0.25 with default 0.5.
    struct CThreeParams
    {
        CParamProbe m_X{DM::eParamTypeReal, 0, 1, 0.5};
        CParamProbe m_Y{DM::eParamTypeReal, 0, 1, 0.5};
        CParamProbe m_Z{DM::eParamTypeReal, 0, 1, 0.5};

        CThreeParams()
        {
            for (CParamProbe* probe : All())
                probe->m_Param.SetValue(0.25);
        }
        std::array<CParamProbe*, 3> All() { return {&m_X, &m_Y, &m_Z}; }
    };

    class ScratchPadTest : public CWidgetHostTest
    {
    public:
        void Wheel(double x, double y, double delta, unsigned long flags = 0)
        {
            Testing::Wheel(m_Window, At(x, y), delta, flags);
        }
    };

    // One gesture on a pad 100 x 100 with the default ranges of 40 pixels; every parameter it moves sees one edit.
    TEST_F(ScratchPadTest, PadGestures)
    {
        using T = ScratchPadTest;
        using Pad = GW::CParamScratchPad;
        const auto none = [](Pad&) {};
        const struct
        {
            const char* m_Name;
            std::function<void(Pad&)> m_Setup;
            std::function<void(T&)> m_Gesture;
            std::array<double, 3> m_Values;
            std::array<int, 3> m_Edits;
        } rows[] = {
            {"40 px right: X from 0.25 to the end",
             none,
             [](T& t) {
                 t.Down(50, 50);
                 t.Move(90, 50);
                 t.Up(90, 50);
             },
             {1.0, 0.25, 0.25},
             {1, 1, 0}},
            {"20 px up: Y by 0.5",
             none,
             [](T& t) {
                 t.Down(50, 50);
                 t.Move(50, 30);
                 t.Up(50, 30);
             },
             {0.25, 0.75, 0.25},
             {1, 1, 0}},
            {"Shift mid-drag holds, then a tenth",
             none,
             [](T& t) {
                 t.Down(50, 50);
                 t.Move(60, 50);
                 t.Move(60, 50, kShift);
                 t.Move(80, 50, kShift);
                 t.Up(80, 50, 0, kShift);
             },
             {0.55, 0.25, 0.25},
             {1, 1, 0}},
            {"Option-click resets all three",
             none,
             [](T& t) {
                 t.Down(50, 50, 0, kOption);
                 t.Move(90, 50, kOption);
                 t.Up(90, 50, 0, kOption);
             },
             {0.5, 0.5, 0.5},
             {1, 1, 1}},
            {"with the Control reset key Option-click drags",
             [](Pad& p) { p.m_MouseControl.SetResetModifierKey(GUI::kModifierControl); },
             [](T& t) {
                 t.Down(50, 50, 0, kOption);
                 t.Move(60, 50, kOption);
                 t.Up(60, 50, 0, kOption);
             },
             {0.5, 0.25, 0.25},
             {1, 1, 0}},
            {"right click resets all three", none, [](T& t) { t.Click(50, 50, 1); }, {0.5, 0.5, 0.5}, {1, 1, 1}},
            {"a wheel notch on a continuous Z: 1/40",
             none,
             [](T& t) { t.Wheel(50, 50, 1); },
             {0.25, 0.25, 0.25 + 1.0 / 40},
             {0, 0, 1}},
            {"a wheel notch on Z of 11 positions: 0.1",
             [](Pad& p) { p.m_ZControl.SetPositionsCount(11); },
             [](T& t) { t.Wheel(50, 50, 1); },
             {0.25, 0.25, 0.4},
             {0, 0, 1}},
            {"a wheel notch with Shift: 1/400",
             none,
             [](T& t) { t.Wheel(50, 50, 1, kShift); },
             {0.25, 0.25, 0.25 + 1.0 / 400},
             {0, 0, 1}},
            {"right arrow: X", none, [](T&) { Testing::Key(kRightArrow); }, {0.25 + 1.0 / 40, 0.25, 0.25}, {1, 0, 0}},
            {"up arrow on a reversed Y still moves its position up",
             [](Pad& p) { p.m_YControl.SetReverse(true); },
             [](T&) { Testing::Key(kUpArrow); },
             {0.25, 0.25 - 1.0 / 40, 0.25},
             {0, 1, 0}},
            {"page up: Y by five steps",
             none,
             [](T&) { Testing::Key(kPageUp); },
             {0.25, 0.25 + 5.0 / 40, 0.25},
             {0, 1, 0}},
            {"'+' on a reversed Z raises its value",
             [](Pad& p) { p.m_ZControl.SetReverse(true); },
             [](T&) { Testing::Key("+"); },
             {0.25, 0.25, 0.25 + 1.0 / 40},
             {0, 0, 1}},
            {"'-' lowers Z", none, [](T&) { Testing::Key("-"); }, {0.25, 0.25, 0.25 - 1.0 / 40}, {0, 0, 1}},
            {"'d' resets all three", none, [](T&) { Testing::Key("d"); }, {0.5, 0.5, 0.5}, {1, 1, 1}},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CThreeParams params;
            Pad pad(&params.m_X.m_Param, &params.m_Y.m_Param, &params.m_Z.m_Param);
            pad.SetSize(C2DSize(100, 100));
            row.m_Setup(pad);
            const auto placed = Place(pad, C2DPoint(100, 50));
            pad.SetFocus(true);
            Move(50, 50);
            row.m_Gesture(*this);
            for (int i = 0; i < 3; ++i)
            {
                SCOPED_TRACE("parameter " + std::to_string(i));
                CParamProbe& probe = *params.All()[i];
                EXPECT_NEAR(probe.Value(), row.m_Values[i], 1e-9);
                EXPECT_EQ(probe.m_Captures.m_Count, row.m_Edits[i]);
                EXPECT_EQ(probe.m_Releases.m_Count, row.m_Edits[i]);
            }
            EXPECT_FALSE(pad.m_MouseControl.IsDragging());
            m_Host.reset();
        }
    }

    TEST_F(ScratchPadTest, ThePadsRangesAndItsLookAndAMissingParameter)
    {
        CParamProbe x(DM::eParamTypeReal, 0, 1, 0);
        GW::CParamScratchPad pad(&x.m_Param, nullptr, nullptr);
        pad.SetSize(C2DSize(100, 100));
        EXPECT_EQ(pad.GetXPixelRange(), 40);
        pad.SetXPixelRange(80);
        pad.SetYPixelRange(0);
        EXPECT_EQ(pad.GetXPixelRange(), 80);
        EXPECT_EQ(pad.GetYPixelRange(), 0);
        const auto placed = Place(pad, C2DPoint(100, 50));
        EXPECT_EQ(PixelAt(50, 50), PixelAt(-5, -5)) << "it draws nothing";
        Down(10, 50);
        Move(50, 10);
        Up(50, 10);
        EXPECT_DOUBLE_EQ(x.Value(), 0.5);
        Wheel(50, 50, 1);
        EXPECT_EQ(x.m_Captures.m_Count, 1);
    }

    // A gesture cut short, by the pad's end or by the focus going while a key is held, still ends its edits.
    TEST_F(ScratchPadTest, AnUnfinishedGestureIsReleased)
    {
        const struct
        {
            const char* m_Name;
            std::function<void(ScratchPadTest&)> m_Start;
            bool m_LoseFocus;
        } rows[] = {
            {"destroyed mid-drag",
             [](ScratchPadTest& t) {
                 t.Down(50, 50);
                 t.Move(60, 40);
             },
             false},
            {"destroyed during a right click", [](ScratchPadTest& t) { t.Down(50, 50, 1); }, false},
            {"destroyed with an arrow held", [](ScratchPadTest&) { Testing::KeyDown(kUpArrow); }, false},
            {"focus lost with an arrow held", [](ScratchPadTest&) { Testing::KeyDown(kUpArrow); }, true},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CThreeParams params;
            {
                GW::CParamScratchPad pad(&params.m_X.m_Param, &params.m_Y.m_Param, &params.m_Z.m_Param);
                pad.SetSize(C2DSize(100, 100));
                const auto placed = Place(pad, C2DPoint(100, 50));
                pad.SetFocus(true);
                Move(50, 50);
                row.m_Start(*this);
                EXPECT_EQ(params.m_Y.m_Captures.m_Count, 1);
                EXPECT_EQ(params.m_Y.m_Releases.m_Count, 0);
                if (row.m_LoseFocus)
                {
                    GUI::Private::CDummyEvent event;
                    pad.GetKeyboardTarget().OnFocusLost(event);
                    EXPECT_EQ(params.m_Y.m_Releases.m_Count, 1);
                }
            }
            for (CParamProbe* probe : params.All())
                EXPECT_EQ(probe->m_Captures.m_Count, probe->m_Releases.m_Count);
            m_Host.reset();
        }
    }

    // An arrow pressed and let go, or a wheel turn, during a drag belong to the drag's edit.
    TEST_F(ScratchPadTest, KeysAndTheWheelDuringADragKeepItsEdit)
    {
        CThreeParams params;
        GW::CParamScratchPad pad(&params.m_X.m_Param, &params.m_Y.m_Param, &params.m_Z.m_Param);
        pad.SetSize(C2DSize(100, 100));
        const auto placed = Place(pad, C2DPoint(100, 50));
        pad.SetFocus(true);
        Move(50, 50);
        Down(50, 50);
        Move(55, 45);
        Testing::KeyDown(kUpArrow);
        Testing::KeyUp(kUpArrow);
        Testing::Key(kRightArrow);
        Move(60, 40);
        EXPECT_TRUE(params.m_X.m_Param.IsCaptured());
        EXPECT_TRUE(params.m_Y.m_Param.IsCaptured());
        Up(60, 40);
        for (CParamProbe* probe : {&params.m_X, &params.m_Y})
        {
            EXPECT_EQ(probe->m_Captures.m_Count, 1);
            EXPECT_EQ(probe->m_Releases.m_Count, 1);
        }
    }

    // A joystick 100 x 100 with margins 10 and a thumb 20 x 20 drawn in the colour of each state.
    class JoystickTest : public ScratchPadTest
    {
    public:
        static void SetThumbs(GW::CGUIImageParamJoystick& joystick)
        {
            for (int state = 0; state <= GW::PushableWidget::kPushed; ++state)
            {
                Graphics::CDIBBitmap thumb(C2DSize(20, 20), 32);
                std::unique_ptr<Graphics::IDrawSurface> surface(thumb.CreateDrawSurface());
                Graphics::SetSourceColor(*surface, Core::CColor(static_cast<std::uint8_t>(StateRed(state)), 200, 100),
                                         1);
                Graphics::FillRectangle(*surface, C2DRectangle(0, 0, 20, 20));
                surface.reset();
                joystick.m_Graphics.SetThumbImage(state, thumb);
            }
            joystick.m_Graphics.SetHMargin(10);
            joystick.m_Graphics.SetVMargin(10);
            joystick.SetSize(C2DSize(100, 100));
        }
    };

    TEST_F(JoystickTest, TheThumbSitsOnTheValuePoint)
    {
        CThreeParams params;
        GW::CGUIImageParamJoystick joystick(&params.m_X.m_Param, &params.m_Y.m_Param, &params.m_Z.m_Param);
        SetThumbs(joystick);
        const auto placed = Place(joystick, C2DPoint(100, 50));
        const struct
        {
            double m_X, m_Y;
            C2DPoint m_At;
        } rows[] = {{0, 0, C2DPoint(0, 80)}, {1, 1, C2DPoint(80, 0)}, {0.25, 0.25, C2DPoint(20, 60)}};
        for (const auto& row : rows)
        {
            params.m_X.m_Param.SetValue(row.m_X);
            params.m_Y.m_Param.SetValue(row.m_Y);
            EXPECT_EQ(joystick.m_Graphics.GetThumbPosition(), row.m_At);
            EXPECT_EQ(StateOf(PixelAt(row.m_At.x + 10, row.m_At.y + 10)), GW::PushableWidget::kNormal);
            EXPECT_EQ(StateOf(PixelAt(row.m_At.x + 25, row.m_At.y + 10)), -1) << "only the thumb is drawn";
        }
        EXPECT_TRUE(joystick.m_Graphics.IsTransparent());
    }

    TEST_F(JoystickTest, TheThumbFollowsThePointer)
    {
        using T = JoystickTest;
        const struct
        {
            const char* m_Name;
            std::function<void(T&)> m_Gesture;
            double m_X, m_Y;
            int m_Edits;
        } rows[] = {
            {"40 px right on the thumb: X by 0.5",
             [](T& t) {
                 t.Down(30, 70);
                 EXPECT_EQ(StateOf(t.PixelAt(30, 70)), GW::PushableWidget::kPushed);
                 t.Move(70, 70);
                 t.Up(70, 70);
             },
             0.75, 0.25, 1},
            {"with Shift: X by 0.05",
             [](T& t) {
                 t.Down(30, 70, 0, kShift);
                 t.Move(70, 70, kShift);
                 t.Up(70, 70, 0, kShift);
             },
             0.3, 0.25, 1},
            {"beside the thumb: no drag",
             [](T& t) {
                 t.Down(80, 10);
                 t.Move(90, 10);
                 t.Up(90, 10);
             },
             0.25, 0.25, 0},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CThreeParams params;
            GW::CGUIImageParamJoystick joystick(&params.m_X.m_Param, &params.m_Y.m_Param, &params.m_Z.m_Param);
            SetThumbs(joystick);
            const auto placed = Place(joystick, C2DPoint(100, 50));
            Move(30, 70);
            row.m_Gesture(*this);
            EXPECT_NEAR(params.m_X.Value(), row.m_X, 1e-9);
            EXPECT_NEAR(params.m_Y.Value(), row.m_Y, 1e-9);
            EXPECT_EQ(params.m_X.m_Captures.m_Count, row.m_Edits);
            EXPECT_EQ(params.m_X.m_Releases.m_Count, row.m_Edits);
            EXPECT_FALSE(joystick.m_State.IsPushed());
            m_Host.reset();
        }
    }

    TEST_F(JoystickTest, AMoveRepaintsTheThumbsTwoPlacesAndASizeChangeTheRanges)
    {
        CThreeParams params;
        GW::CGUIImageParamJoystick joystick(&params.m_X.m_Param, &params.m_Y.m_Param, &params.m_Z.m_Param);
        SetThumbs(joystick);
        CRedrawLog log(joystick.m_Graphics.GetRedrawEvent());
        params.m_X.m_Param.SetValue(0.75);
        const std::vector<C2DRectangle> expected = {C2DRectangle(20, 60, 20, 20), C2DRectangle(60, 60, 20, 20)};
        EXPECT_EQ(log.m_Rectangles, expected);
        EXPECT_EQ(joystick.m_MouseControl.GetXPixelRange(), 80);
        joystick.SetSize(C2DSize(200, 100));
        EXPECT_EQ(joystick.m_MouseControl.GetXPixelRange(), 180);
        joystick.m_Graphics.SetVMargin(30);
        EXPECT_EQ(joystick.m_MouseControl.GetYPixelRange(), 40);
        joystick.m_Graphics.SetHMargin(150);
        EXPECT_EQ(joystick.m_MouseControl.GetXPixelRange(), 0) << "no travel left";
    }
} // namespace ScratchPadTest
