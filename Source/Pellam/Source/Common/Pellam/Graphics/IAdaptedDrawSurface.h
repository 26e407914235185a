#pragma once

#include "Pellam/Graphics/IDrawSurface.h"

namespace Pellam::Graphics
{
    // A draw surface over a native context for the length of one paint.
    class IAdaptedDrawSurface : public virtual IDrawSurface
    {
    public:
        // Flushes what was drawn into the native context and gives it back; the surface is then only deleted. A
        // second call gives null.
        virtual CGContextRef Detach() = 0;
    };

    // A surface drawing into the native context at its device resolution, in the context's own units; width and
    // height are the view's size in those units (a negative one is taken from the clip box). Owned by the caller,
    // who deletes it (detaching first when that has not happened); null for a null context or when cairo refuses.
    IAdaptedDrawSurface* CreateAdaptedSurface(CGContextRef context, int width, int height);
} // namespace Pellam::Graphics
