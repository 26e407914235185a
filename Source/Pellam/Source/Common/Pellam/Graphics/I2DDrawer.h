#pragma once

#include "Pellam/Core/C2DPoint.h"

namespace Pellam::Graphics
{
    class IDrawSurface;

    // Something that paints itself in its own coordinates, its area from (0, 0) to its size.
    class I2DDrawer
    {
    public:
        virtual void Draw(IDrawSurface& surface) const = 0;
        virtual bool HitTest(const Core::C2DPoint& point) const = 0;
        // For later Draw calls, 1.0 opaque; true when the drawer takes it.
        virtual bool SetOpacity(double opacity) = 0;
        virtual ~I2DDrawer() = default;
    };
} // namespace Pellam::Graphics
