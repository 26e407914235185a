#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Graphics/I2DGraphics.h"

namespace Pellam::Graphics
{
    // The size and the two events of every graphics class. Setters of display properties in derived classes fire the
    // redraw event once with the whole area when the value changes, and do nothing when it does not.
    class C2DGraphicsBase : public virtual I2DGraphics
    {
    public:
        C2DGraphicsBase() = default;
        C2DGraphicsBase(const C2DGraphicsBase&) = delete;
        C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;

        // Compares before clamping: a request that differs from the stored size notifies, even when clamping a
        // negative side gives the stored size back.
        void SetSize(const Core::C2DSize& size) override;
        Core::C2DSize GetSize() const override { return m_Size; }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }
        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_RedrawEvent; }

    protected:
        // Fires the redraw event with (0, 0, width, height).
        void RedrawAll();

        Core::C2DSize m_Size;
        Core::CEventProvider m_SizeChangedEvent;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    };

    // Paints nothing; hit-testable over its area only when made so (invisible buttons).
    class C2DEmptyGraphics : public C2DGraphicsBase
    {
    public:
        explicit C2DEmptyGraphics(bool hitTestable = false) : m_HitTestable(hitTestable) {}

        void Draw(IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return m_Transparent; }

    private:
        bool m_Transparent = true;
        bool m_HitTestable;
    };

    // Fills its area with one colour; opaque even below opacity 1, as far as its host is concerned.
    class CColorDrawer : public C2DGraphicsBase
    {
    public:
        CColorDrawer(const Core::CColor& color, bool hitTestable) : m_Color(color), m_HitTestable(hitTestable) {}

        void Draw(IDrawSurface& surface) const override;
        // Wherever the point.
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return false; }

        void SetColor(const Core::CColor& color);
        const Core::CColor& GetColor() const { return m_Color; }

    private:
        Core::CColor m_Color;
        bool m_HitTestable;
        double m_Opacity = 1.0;
    };
} // namespace Pellam::Graphics
