/*
 * Wraps a borrowed native context in a cairo draw surface, which ends its cairo use and hands the
 * context back on Detach or on destruction.
 */
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Pellam/Graphics/CairoSurfaces.h"
#include "Pellam/Graphics/IAdaptedDrawSurface.h"

namespace Pellam::Graphics
{
    namespace
    {
        // The native context is borrowed: never retained or released.
        class CAdaptedCairoSurface : public virtual IAdaptedDrawSurface, public CairoDrawSurface
        {
        public:
            CAdaptedCairoSurface(cairo_t* cairo, CGContextRef context) : CairoDrawSurface(cairo), m_Context(context) {}
            // After an earlier Detach this finds m_Cairo null and does nothing more.
            ~CAdaptedCairoSurface() override { CAdaptedCairoSurface::Detach(); }

            CGContextRef Detach() override
            {
                CGContextRef context = m_Context;
                if (m_Cairo != nullptr)
                {
                    // Flushed while the cairo context still exists, so that pending drawing is in
                    // the native context before the caller gets it back.
                    Flush();
                    cairo_destroy(m_Cairo);
                }
                m_Cairo = nullptr;
                m_Context = nullptr;
                return context;
            }

        private:
            CGContextRef m_Context;
        };
    } // namespace

    IAdaptedDrawSurface* CreateAdaptedSurface(CGContextRef context, int width, int height)
    {
        if (context == nullptr)
            return nullptr;
        cairo_t* cairo = CreateCairoForNativeContext(context, width, height);
        if (cairo == nullptr)
            return nullptr;
        auto* surface = new CAdaptedCairoSurface(cairo, context);
        // Gives up only this function's reference; the surface's own goes in Detach.
        cairo_destroy(cairo);
        return surface;
    }
} // namespace Pellam::Graphics
