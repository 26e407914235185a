#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

namespace Pellam::Graphics
{
    // A one-pixel frame along the inside edge of its area, in one colour at an opacity; nothing for an area without
    // width or height. Never hit, always transparent. Interface thread.
    class C2DRectangleGraphics : public C2DGraphicsBase
    {
    public:
        void Draw(IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return false; }
        // Stored; asks for no repaint.
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return true; }

        // Each repaints the whole area when it changes the value.
        void SetColor(const Core::CColor& color);
        const Core::CColor& GetColor() const { return m_Color; }
        void SetStyle(int style);
        int GetStyle() const { return m_Style; }

    private:
        Core::CColor m_Color{255, 255, 255};
        int m_Style = 0;
        double m_Opacity = 1.0;
    };
} // namespace Pellam::Graphics
