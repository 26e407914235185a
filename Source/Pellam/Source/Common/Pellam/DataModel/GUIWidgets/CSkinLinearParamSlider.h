#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/DataModel/TIConstValue.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/IWidgetBase.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CImageCatalog.h"
#include "Pellam/Graphics/CMultiImageDrawer.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A bar of two pictures: the part up to the value (from the left, or from the bottom) comes from the fill
    // pictures, the rest from the background pictures. The margins before and after are caps outside the fill
    // range: the start cap shows the fill once the value is above 0, the end cap once it is 1. Reversed swaps
    // which catalog plays which role. Pictures are copied part for part to the same place. Interface thread only.
    class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
    {
    public:
        CMultiBitmapLinearDrawer() = default;

        void Draw(Graphics::IDrawSurface& surface) const override;
        // Where the pictures are: the fill picture's within the filled part, the background's elsewhere.
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        // The first catalog is the background unless reversed; the second the fill.
        Graphics::CDynamicImageCatalog& GetFirstCatalog() { return m_First; }
        Graphics::CDynamicImageCatalog& GetSecondCatalog() { return m_Second; }
        Graphics::CDynamicImageCatalog& GetFillCatalog() { return m_Reversed ? m_First : m_Second; }
        Graphics::CDynamicImageCatalog& GetBackgroundCatalog() { return m_Reversed ? m_Second : m_First; }
        const Graphics::CDynamicImageCatalog& GetFillCatalog() const { return m_Reversed ? m_First : m_Second; }
        const Graphics::CDynamicImageCatalog& GetBackgroundCatalog() const { return m_Reversed ? m_Second : m_First; }

        void SetHorizontal(bool horizontal);
        bool IsHorizontal() const { return m_Horizontal; }
        void SetMarginBefore(int margin);
        int GetMarginBefore() const { return m_MarginBefore; }
        void SetMarginAfter(int margin);
        int GetMarginAfter() const { return m_MarginAfter; }
        // Clamped to 0..1; not a number counts as 0.
        void SetValue(float value);
        float GetValue() const { return m_Value; }
        void SetImageIndex(int index);
        int GetImageIndex() const { return m_ImageIndex; }
        void SetReversed(bool reversed);
        bool IsReversed() const { return m_Reversed; }

        // The largest width and height over both catalogs.
        Core::C2DSize GetMaxImageSize() const;
        void FitSizeToImages() { SetSize(GetMaxImageSize()); }
        // The part of the bar drawn from the fill pictures, caps included; empty at 0.
        Core::C2DRectangle GetFilledRect() const;

    private:
        // The filled pixels of the fill range.
        int GetFilledLength() const;
        void DrawPart(Graphics::IDrawSurface& surface, const Graphics::CImageCatalog& catalog,
                      const Core::C2DRectangle& part, int sourceX) const;

        Graphics::CDynamicImageCatalog m_First{0};
        Graphics::CDynamicImageCatalog m_Second{0};
        float m_Value = 0.0f;
        int m_ImageIndex = 0;
        bool m_Reversed = false;
        bool m_Horizontal = false;
        int m_MarginBefore = 0;
        int m_MarginAfter = 0;
        double m_Opacity = 1.0;
    };

    // A bar and a thumb at the value of a parameter: the bar's track centre and the thumb's hot spot line up, and
    // the hot spot travels the bar's fill range. Derived classes choose the pictures of each widget state. The
    // viewer and the state are borrowed and must outlive the graphics. A value change repaints only the thumb's
    // old and new places and the strip of the bar between the old and the new fill. Interface thread only.
    class CLinearParamGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        using StateValue = Core::TIConstValue<GUI::IWidgetBase::EWidgetState>;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;
        // The bar takes the length left once the thumb's overhang at either end is taken off.
        void SetSize(const Core::C2DSize& size) override;

        CMultiBitmapLinearDrawer& GetBar() { return m_Bar; }
        const CMultiBitmapLinearDrawer& GetBar() const { return m_Bar; }
        Graphics::CMultiImageDrawer& GetThumb() { return m_Thumb; }
        const Graphics::CMultiImageDrawer& GetThumb() const { return m_Thumb; }
        // -1 on an axis: the middle of the track (or of the largest thumb picture).
        void SetTrackCenter(const Core::C2DPoint& center) { m_TrackCenter = center; }
        void SetThumbCenter(const Core::C2DPoint& center) { m_ThumbCenter = center; }

        // The natural size: the bar enlarged by what the thumb sticks out.
        Core::C2DSize ComputeSize() const;
        Core::C2DPoint GetTrackOffset() const;
        Core::C2DPoint GetThumbPosition() const;
        Core::C2DRectangle GetThumbRect() const;

        // Follow the state and the viewer; the owning widget runs both once after construction.
        void UpdateImageIndex();
        void UpdatePosition();

        virtual int StateToImageIndex(GUI::IWidgetBase::EWidgetState state) const = 0;

    protected:
        // imagesPerCatalog: the pictures of the bar's two catalogs and of the thumb.
        CLinearParamGraphics(Controls::IParamViewer& viewer, StateValue& state, int imagesPerCatalog);
        ~CLinearParamGraphics() override;

    private:
        struct CGeometry
        {
            int tx, ty, cx, cy, tw, th, cw, ch, b, a;
        };
        CGeometry GetGeometry() const;

        Controls::IParamViewer& m_Viewer;
        StateValue& m_State;
        Core::C2DPoint m_TrackCenter{-1, -1};
        Core::C2DPoint m_ThumbCenter{-1, -1};
        CMultiBitmapLinearDrawer m_Bar;
        Graphics::CMultiImageDrawer m_Thumb;
        Core::TCommand<CLinearParamGraphics> m_PositionCommand{this, &CLinearParamGraphics::UpdatePosition};
        Core::TCommand<CLinearParamGraphics> m_StateCommand{this, &CLinearParamGraphics::UpdateImageIndex};
    };

    // A meter's bar and thumb: two pictures each, inactive (disabled) and active.
    class CGUIImageParamLinearMeterGraphics : public CLinearParamGraphics
    {
    public:
        CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer, StateValue& state)
            : CLinearParamGraphics(viewer, state, 2)
        {}
        int StateToImageIndex(GUI::IWidgetBase::EWidgetState state) const override { return state == 0 ? 0 : 1; }
    };

    // A slider's bar and thumb: one picture per widget state (disabled, normal, focused, mouse over).
    class CSkinParamLinearSliderGraphics : public CLinearParamGraphics
    {
    public:
        CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer, StateValue& state)
            : CLinearParamGraphics(viewer, state, 4)
        {}
        int StateToImageIndex(GUI::IWidgetBase::EWidgetState state) const override { return state; }
    };

    // Shows a parameter as a bar and a thumb and never edits it: every mouse event reaches what lies below.
    class CGUIImageParamLinearMeter : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later).
        explicit CGUIImageParamLinearMeter(IConstCaptureParam* param);
        ~CGUIImageParamLinearMeter() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamViewer m_Viewer;
        CGUIImageParamLinearMeterGraphics m_Graphics;
    };

    // The slider's mouse: a press on the track (not on the thumb) first moves the value there, then the knob's
    // gestures follow, so a drag continues from where the press put the thumb.
    class CParamSliderMouseTarget : public CParamKnobMouseControl
    {
    public:
        // Everything is borrowed.
        CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget* widget, Controls::IParamControl* control,
                                CPushableWidgetState* state, CLinearParamGraphics* graphics);

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;

    private:
        CLinearParamGraphics* m_Graphics;
    };

    // A slider on a parameter: dragged, clicked on its track, turned with the wheel, stepped with keys. Its pixel
    // range follows the bar's usable length, so the thumb moves with the pointer.
    class CSkinLinearParamSlider : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later).
        explicit CSkinLinearParamSlider(ICaptureParam* param);
        ~CSkinLinearParamSlider() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        void SetHorizontal(bool horizontal);
        void SetPixelRange(int pixels);
        // The pixel range of the mouse and the keys: the bar's length less both margins.
        virtual void UpdatePixelRange();

        Controls::CParamControl m_Control;
        CPushableWidgetState m_State{this};
        CSkinParamLinearSliderGraphics m_Graphics;
        CParamSliderMouseTarget m_MouseControl;
        CParamKnobKeyboardControl m_KeyboardControl;

    private:
        Core::TCommand<CSkinLinearParamSlider> m_BarSizeCommand{this, &CSkinLinearParamSlider::UpdatePixelRange};
    };
} // namespace Pellam::DataModel::GUIWidgets
