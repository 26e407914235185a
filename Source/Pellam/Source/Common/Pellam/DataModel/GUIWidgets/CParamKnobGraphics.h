#pragma once

#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/DataModel/IParamViewer.h"
#include "Pellam/DataModel/TIConstValue.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CMultiFilmStripDrawer.h"

#include <cstdint>

namespace Pellam::Graphics
{
    class ISharedBitmap;
}

namespace Pellam::DataModel::GUIWidgets
{
    // One frame of a film strip chosen by a parameter's position, out of the strip of the state a widget shows:
    // frame = integer part of ((frames - 1) x position + 0.5). The frames count also sets the viewer's positions,
    // so that every frame is one position. The viewer and the state are borrowed and must outlive the graphics.
    // Interface thread only.
    class CParamFilmStripGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        void Draw(Graphics::IDrawSurface& surface) const override { m_Drawer.Draw(surface); }
        bool HitTest(const Core::C2DPoint& point) const override { return m_Drawer.HitTest(point); }
        bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
        bool IsTransparent() const override { return m_Drawer.IsTransparent(); }
        void SetSize(const Core::C2DSize& size) override;

        // Below 1 counts as 1. Also the viewer's positions count.
        void SetFramesCount(int count);
        int GetFramesCount() const { return m_FramesCount; }

        // The strip of one state; states outside the catalog are ignored. The mask may be null.
        void SetStateImage(int state, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask = nullptr);
        void SetStateAlphaImage(int state, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask,
                                std::uint8_t alpha);
        // Frames stacked top to bottom (the default) or side by side.
        void SetVerticalStrip(bool vertical);
        // The largest strip's size with its length divided by the frames count.
        void FitSizeToImages();

        const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_Drawer; }

    protected:
        // catalogCount: the number of states.
        CParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::IValueChangedEventProvider& state,
                                int catalogCount);
        ~CParamFilmStripGraphics() override;

        // Derived classes call it at the end of their constructor, once the state can be read.
        void UpdateFrame();
        virtual int GetStateIndex() const = 0;

    private:
        void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { m_RedrawEvent.Notify(rectangle); }
        void RedrawState(int state);

        Controls::IParamViewer& m_Viewer;
        Core::IValueChangedEventProvider& m_State;
        Graphics::CMultiFilmStripDrawer m_Drawer;
        Core::TCommand<CParamFilmStripGraphics> m_UpdateCommand{this, &CParamFilmStripGraphics::UpdateFrame};
        Core::TArgCommand<CParamFilmStripGraphics, const Core::C2DRectangle&> m_RedrawRelay{
            this, &CParamFilmStripGraphics::OnDrawerRedraw};
        int m_CatalogCount;
        int m_FramesCount = 2;
    };

    // The film strip of a knob or a parameter button: one strip per pushable state (0 disabled to 4 pushed).
    class CParamKnobGraphics : public CParamFilmStripGraphics
    {
    public:
        using StateValue = Core::TIConstValue<PushableWidget::EStateValue>;

        CParamKnobGraphics(Controls::IParamViewer& viewer, StateValue& state);

    protected:
        int GetStateIndex() const override { return m_StateValue.GetValue(); }

    private:
        StateValue& m_StateValue;
    };
} // namespace Pellam::DataModel::GUIWidgets
