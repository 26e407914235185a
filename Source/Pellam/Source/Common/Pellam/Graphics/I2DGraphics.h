#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/I2DSize.h"
#include "Pellam/Core/TIArgEventProvider.h"
#include "Pellam/Graphics/I2DDrawer.h"

namespace Pellam::Graphics
{
    using Core::I2DSize;

    // A drawer with a size that asks its host to repaint rectangles of it. Used on the interface thread.
    class I2DGraphics : public virtual I2DDrawer, public virtual I2DSize
    {
    public:
        // Fired with the rectangle to repaint, in the graphics' own coordinates.
        virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() = 0;
        // True when the graphics does not cover its whole area opaquely: the host paints what lies below first.
        virtual bool IsTransparent() const = 0;
    };
} // namespace Pellam::Graphics
