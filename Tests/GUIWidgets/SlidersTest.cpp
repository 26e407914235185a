// The linear slider and the linear meter, hosted in a window and driven at points of it. Their pictures are drawn
// here: one colour per part (blue 10 the background, 20 the fill, 30 the thumb) whose red tells the state, so one
// pixel gives the part and the state shown.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/GUIWidgets/CSkinLinearParamSlider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace SlidersTest
{
    using namespace ModelWidgetFixture;

    enum EPart
    {
        kBackground = 10,
        kFill = 20,
        kThumb = 30,
    };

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

    void Fill(Graphics::CDIBBitmap& picture, const C2DSize& size, int state, int part)
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(picture.CreateDrawSurface());
        Graphics::SetSourceColor(
            *surface, Core::CColor(static_cast<std::uint8_t>(StateRed(state)), 200, static_cast<std::uint8_t>(part)),
            1);
        Graphics::FillRectangle(*surface, C2DRectangle(C2DPoint(), size));
    }

    // Gives every state a background, a fill and a thumb picture, then sizes the graphics to its natural size.
    void SetPictures(GW::CLinearParamGraphics& graphics, int states, const C2DSize& bar, const C2DSize& thumb)
    {
        for (int state = 0; state < states; ++state)
        {
            Graphics::CDIBBitmap background(bar, 32);
            Fill(background, bar, state, kBackground);
            graphics.GetBar().GetBackgroundCatalog().SetNormalImage(state, background);
            Graphics::CDIBBitmap fill(bar, 32);
            Fill(fill, bar, state, kFill);
            graphics.GetBar().GetFillCatalog().SetNormalImage(state, fill);
            Graphics::CDIBBitmap knob(thumb, 32);
            Fill(knob, thumb, state, kThumb);
            graphics.GetThumb().GetCatalog().SetNormalImage(state, knob);
        }
        graphics.GetBar().FitSizeToImages();
        graphics.SetSize(graphics.ComputeSize());
    }

    int PartOf(std::uint32_t pixel)
    {
        return static_cast<int>(pixel & 0xFF);
    }

    constexpr const char* kUpArrow = "\xEF\x9C\x80";

    class SlidersTest : public CWidgetHostTest
    {
    public:
        // A horizontal slider 100 x 20 with margins 10 and 10 and a thumb 10 x 6, over a real parameter 0..1
        // (default 0.25) at 0.5.
        void MakeHorizontal(GW::CSkinLinearParamSlider& slider)
        {
            slider.SetHorizontal(true);
            slider.m_Graphics.GetBar().SetMarginBefore(10);
            slider.m_Graphics.GetBar().SetMarginAfter(10);
            SetPictures(slider.m_Graphics, 4, C2DSize(100, 20), C2DSize(10, 6));
        }
        int Part(double x, double y) { return PartOf(PixelAt(x, y)); }
        void Wheel(double x, double y, double delta) { Testing::Wheel(m_Window, At(x, y), delta); }

        CParamProbe* m_Probe = nullptr;
    };

    TEST_F(SlidersTest, TheBarFillsUpToTheValueBetweenItsCaps)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
        probe.m_Param.SetValue(0.5);
        GW::CSkinLinearParamSlider slider(&probe.m_Param);
        MakeHorizontal(slider);
        EXPECT_EQ(slider.GetSize(), C2DSize(100, 20));
        const auto placed = Place(slider, C2DPoint(40, 30));
        // Start cap, 40 filled, 40 empty, end cap; the thumb at 46..55, rows 7..12.
        const struct
        {
            double m_Value;
            int m_X;
            int m_Part;
        } rows[] = {
            {0.5, 5, kFill}, {0.5, 49, kFill}, {0.5, 50, kBackground}, {0.5, 89, kBackground}, {0.5, 95, kBackground},
            {1, 5, kFill},   {1, 95, kFill},   {0, 5, kBackground},    {0, 10, kBackground},   {0, 95, kBackground},
        };
        for (const auto& row : rows)
        {
            probe.m_Param.SetValue(row.m_Value);
            EXPECT_EQ(Part(row.m_X, 2), row.m_Part) << row.m_Value << " at " << row.m_X;
        }
        probe.m_Param.SetValue(0.5);
        EXPECT_EQ(Part(50, 9), kThumb);
        EXPECT_EQ(StateOf(PixelAt(50, 9)), GW::PushableWidget::kNormal);
        slider.SetEnabled(false);
        EXPECT_EQ(StateOf(PixelAt(50, 9)), GW::PushableWidget::kDisabled);
        EXPECT_EQ(StateOf(PixelAt(5, 2)), GW::PushableWidget::kDisabled);
    }

    TEST_F(SlidersTest, AVerticalBarFillsFromTheBottom)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
        probe.m_Param.SetValue(0.5);
        GW::CSkinLinearParamSlider slider(&probe.m_Param);
        slider.m_Graphics.GetBar().SetMarginBefore(10);
        slider.m_Graphics.GetBar().SetMarginAfter(10);
        SetPictures(slider.m_Graphics, 4, C2DSize(20, 100), C2DSize(6, 10));
        const auto placed = Place(slider, C2DPoint(40, 30));
        EXPECT_EQ(slider.m_Graphics.GetThumbPosition(), C2DPoint(7, 46));
        EXPECT_EQ(Part(2, 5), kBackground) << "the end cap at the top";
        EXPECT_EQ(Part(2, 30), kBackground);
        EXPECT_EQ(Part(2, 60), kFill);
        EXPECT_EQ(Part(2, 95), kFill) << "the start cap at the bottom";
        Click(2, 30);
        EXPECT_DOUBLE_EQ(probe.Value(), 0.75);
    }

    // Reversed after the pictures were loaded, the pictures loaded as fill cover the part after the value.
    TEST_F(SlidersTest, ReversingSwapsTheRolesOfThePictures)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
        probe.m_Param.SetValue(0.5);
        GW::CSkinLinearParamSlider slider(&probe.m_Param);
        MakeHorizontal(slider);
        const auto placed = Place(slider, C2DPoint(40, 30));
        CRedrawLog log(slider.m_Graphics.GetRedrawEvent());
        slider.m_Control.SetReverse(true);
        ASSERT_FALSE(log.m_Rectangles.empty());
        EXPECT_EQ(log.m_Rectangles.back(), C2DRectangle(0, 0, 100, 20)) << "the whole bar";
        EXPECT_EQ(Part(30, 2), kBackground);
        EXPECT_EQ(Part(70, 2), kFill);
    }

    // A thumb 20 wide with its hot spot at 9 and a margin before of 5 sticks out 4 pixels to the left.
    TEST_F(SlidersTest, TheThumbsOverhangMovesTheBar)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CSkinLinearParamSlider slider(&probe.m_Param);
        slider.SetHorizontal(true);
        slider.m_Graphics.GetBar().SetMarginBefore(5);
        slider.m_Graphics.GetBar().SetMarginAfter(10);
        slider.m_Graphics.SetThumbCenter(C2DPoint(9, -1));
        SetPictures(slider.m_Graphics, 4, C2DSize(100, 20), C2DSize(20, 20));
        EXPECT_EQ(slider.m_Graphics.ComputeSize(), C2DSize(104, 20));
        EXPECT_EQ(slider.m_Graphics.GetTrackOffset(), C2DPoint(4, 0));
        EXPECT_EQ(slider.m_Graphics.GetBar().GetSize(), C2DSize(100, 20));
        EXPECT_EQ(slider.m_Graphics.GetThumbPosition(), C2DPoint(0, 0));
        // Sized down, the bar gives up what the thumb needs.
        slider.m_Graphics.SetSize(C2DSize(60, 20));
        EXPECT_EQ(slider.m_Graphics.GetBar().GetSize(), C2DSize(56, 20));
    }

    // One gesture on the horizontal slider at 0.5; its usable length is 80 pixels.
    TEST_F(SlidersTest, SliderGestures)
    {
        using T = SlidersTest;
        const struct
        {
            const char* m_Name;
            std::function<void(T&)> m_Gesture;
            double m_Value;
        } rows[] = {
            {"click on the track at 3/4", [](T& t) { t.Click(70, 2); }, 0.75},
            {"click on the track at 3/4, then a drag of 8 px",
             [](T& t) {
                 t.Down(70, 2);
                 t.Move(78, 2);
                 t.Up(78, 2);
             },
             0.85},
            {"press on the thumb: only a drag",
             [](T& t) {
                 t.Down(50, 9);
                 EXPECT_DOUBLE_EQ(t.m_Probe->Value(), 0.5);
                 t.Move(58, 9);
                 t.Up(58, 9);
             },
             0.6},
            {"click in the start cap: the minimum", [](T& t) { t.Click(3, 2); }, 0},
            {"Option-click on the track resets", [](T& t) { t.Click(70, 2, 0, kOption); }, 0.25},
            {"right click resets", [](T& t) { t.Click(70, 2, 1); }, 0.25},
            {"a wheel notch: a pixel of the usable length", [](T& t) { t.Wheel(50, 9, 1); }, 0.5 + 1.0 / 80},
            {"up arrow", [](T&) { Testing::Key(kUpArrow); }, 0.5 + 1.0 / 80},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
            probe.m_Param.SetValue(0.5);
            m_Probe = &probe;
            GW::CSkinLinearParamSlider slider(&probe.m_Param);
            MakeHorizontal(slider);
            EXPECT_EQ(slider.m_MouseControl.GetPixelRange(), 80);
            const auto placed = Place(slider, C2DPoint(40, 30));
            slider.SetFocus(true);
            Move(50, 9);
            row.m_Gesture(*this);
            EXPECT_NEAR(probe.Value(), row.m_Value, 1e-9);
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
            EXPECT_FALSE(slider.m_State.IsPushed());
            m_Host.reset();
            m_Probe = nullptr;
        }
    }

    TEST_F(SlidersTest, AValueChangeRepaintsTheThumbsPlacesAndTheStripBetween)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
        probe.m_Param.SetValue(0.5);
        GW::CSkinLinearParamSlider slider(&probe.m_Param);
        MakeHorizontal(slider);
        const auto placed = Place(slider, C2DPoint(40, 30));
        CRedrawLog log(slider.m_Graphics.GetRedrawEvent());
        probe.m_Param.SetValue(0.75);
        const std::vector<C2DRectangle> expected = {C2DRectangle(46, 7, 10, 6), C2DRectangle(65, 7, 10, 6),
                                                    C2DRectangle(50, 0, 20, 20)};
        EXPECT_EQ(log.m_Rectangles, expected);
        EXPECT_EQ(Part(69, 2), kFill);
        EXPECT_EQ(Part(70, 2), kBackground);
    }

    TEST_F(SlidersTest, ASliderDestroyedMidDragReleases)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
        {
            GW::CSkinLinearParamSlider slider(&probe.m_Param);
            MakeHorizontal(slider);
            const auto placed = Place(slider, C2DPoint(40, 30));
            Down(70, 2);
            Move(75, 2);
            EXPECT_EQ(probe.m_Releases.m_Count, 0);
        }
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        EXPECT_EQ(probe.m_Releases.m_Count, 1);
    }

    TEST_F(SlidersTest, TheLinearMeterShowsTwoStatesAndTakesNoInput)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        probe.m_Param.SetValue(0.5);
        GW::CGUIImageParamLinearMeter meter(&probe.m_Param);
        meter.m_Graphics.GetBar().SetHorizontal(true);
        meter.m_Graphics.GetBar().SetMarginBefore(10);
        meter.m_Graphics.GetBar().SetMarginAfter(10);
        SetPictures(meter.m_Graphics, 2, C2DSize(100, 20), C2DSize(10, 6));
        EXPECT_EQ(meter.m_Graphics.GetThumb().GetCatalog().GetCount(), 2);
        EXPECT_FALSE(meter.IsMouseSensitive());
        const auto placed = Place(meter, C2DPoint(40, 30));
        EXPECT_EQ(Part(30, 2), kFill);
        EXPECT_EQ(Part(70, 2), kBackground);
        EXPECT_EQ(StateOf(PixelAt(30, 2)), 1);
        Move(50, 9);
        EXPECT_EQ(StateOf(PixelAt(30, 2)), 1) << "the mouse over it changes nothing";
        meter.SetEnabled(false);
        EXPECT_EQ(StateOf(PixelAt(30, 2)), 0);
        Click(70, 2);
        Wheel(50, 9, 1);
        EXPECT_EQ(probe.Value(), 0.5);
    }
} // namespace SlidersTest
