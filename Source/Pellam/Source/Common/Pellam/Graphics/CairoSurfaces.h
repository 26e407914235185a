#pragma once

#include "Pellam/Graphics/NativeTypes.h"

#include <cairo.h>

// The bridge between cairo and the system's contexts: cairo surfaces over bitmaps and native contexts, bitmaps over
// whatever a cairo context draws into, the clip and transformation of a cairo context copied onto a native context.
// Surfaces and contexts returned belong to the caller. Every cairo object is tested as it is made; one in error is
// released and the function falls back or answers null.
namespace Pellam::Graphics
{
    class IBitmap;

    // A surface over the bitmap's pixels in the cairo format of its depth (1 A1, 8 A8 with the grey level as alpha,
    // 32 ARGB32), or through its native context for other depths; null when neither works.
    cairo_surface_t* CreateCairoSurfaceForBitmap(IBitmap& bitmap, cairo_surface_t* target = nullptr);
    cairo_surface_t* CreateCairoSurfaceForNativeBitmap(CGContextRef context, cairo_surface_t* target = nullptr);
    // A surface drawing through the bitmap's native context; null without one.
    cairo_surface_t* CreateCairoQuartzSurfaceForBitmap(IBitmap& bitmap);
    // CAIRO_FORMAT_INVALID for a depth without a format.
    cairo_format_t GetCairoFormatForBitsPerPixel(int bitsPerPixel);

    // A cairo context over a native context in device pixels, drawn on in the context's own units: the native
    // context is rescaled to its device pixels and the surface's device scale set to the context's scale. A negative
    // width or height is taken from the clip box. Null for a null context or when cairo refuses.
    cairo_t* CreateCairoForNativeContext(CGContextRef context, int width, int height);

    // A bitmap of the surface a cairo context draws into: one over its native bitmap context (which stays the
    // surface's), else over the image surface; null for other surfaces.
    IBitmap* CreateBitmapForCairo(cairo_t* cairo);
    IBitmap* CreateBitmapForCairoSurface(cairo_surface_t* surface);

    // The native context behind a surface: the one it draws through, else the one attached; null for none.
    CGContextRef GetCairoSurfaceNativeContext(cairo_surface_t* surface);
    // Attaches a context (borrowed) to a surface that does not draw through one.
    void SetCairoSurfaceNativeContext(cairo_surface_t* surface, CGContextRef context);
    CGContextRef GetCairoSurfaceAttachedNativeContext(cairo_surface_t* surface);
    CGContextRef GetCairoNativeContext(cairo_t* cairo);

    // The colour space of the surface's native bitmap context, else the one attached (the window's).
    CGColorSpaceRef GetCairoSurfaceColorSpace(cairo_surface_t* surface);
    // Attaches a colour space (borrowed).
    void SetCairoSurfaceColorSpace(cairo_surface_t* surface, CGColorSpaceRef colorSpace);
    CGColorSpaceRef GetCairoSurfaceAttachedColorSpace(cairo_surface_t* surface);

    // Clips the native context to the cairo clip, in the native context's current user space. An empty clip clips
    // everything away.
    void ApplyCairoClipToNativeContext(cairo_t* cairo, CGContextRef context);
    // Concatenates cairo's transformation and its surface's device transformation onto the native context, so that
    // native drawing lands where cairo's would.
    void ApplyCairoTransformToNativeContext(cairo_t* cairo, CGContextRef context);

    bool WriteBitmapToPNG(IBitmap& bitmap, const char* path);
    // Null when the file is not a readable PNG.
    IBitmap* LoadBitmapFromPNG(const char* path);

    // Releases cairo's static caches at exit. For programs only: a bundle must not, as other bundles and the system
    // in the same process still use them.
    void ResetCairoAtExit();
} // namespace Pellam::Graphics
