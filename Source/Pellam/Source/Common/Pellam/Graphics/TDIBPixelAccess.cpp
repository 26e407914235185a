/*
 * Picks the pixel layout for a bit depth at run time and returns a new accessor behind the common
 * interface; the pixels stay the caller's.
 */
#include "Pellam/Graphics/TDIBPixelAccess.h"

namespace Pellam::Graphics
{
    IRGBPixelAccess* CreateDIBPixelAccess(void* pixels, int bitsPerPixel, int width, int height)
    {
        if (pixels == nullptr)
            return nullptr;
        switch (bitsPerPixel)
        {
        case 8:
            return new TDIBPixelAccess<CDIB8MonoIterator>(pixels, width, height);
        case 16:
            return new TDIBPixelAccess<CDIB16BGRIterator>(pixels, width, height);
        case 24:
            return new TDIBPixelAccess<CDIB24BGRIterator>(pixels, width, height);
        case 32:
            return new TDIBPixelAccess<CDIB32BGRIterator>(pixels, width, height);
        // A depth with no layout, such as 4, gives null.
        default:
            return nullptr;
        }
    }
} // namespace Pellam::Graphics
