#pragma once

// The drawing objects as the platform library itself sees them; nothing outside it includes this.

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGFont.h"
#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/CoreGraphics/CGLayer.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Pellam::Platform::CoreGraphics
{
    // The pixel layouts that contexts and images share.
    enum class EPixelLayout
    {
        Grey8,
        RGB555,
        RGB24,
        ARGB32,
        RGBA64,
    };

    // The layout of bits per component, colour space model and bitmap info; false for one the stand-in lacks.
    bool FindPixelLayout(std::size_t bitsPerComponent, CGColorSpaceModel model, CGBitmapInfo info,
                         EPixelLayout& layout);
    std::size_t GetBitsPerPixel(EPixelLayout layout);

    class CColorSpace final : public CGColorSpace
    {
    public:
        explicit CColorSpace(CGColorSpaceModel model) : m_Model(model) {}
        CGColorSpaceModel GetModel() const { return m_Model; }

    private:
        ~CColorSpace() override = default;
        CFTypeID GetTypeID() const override { return kCGColorSpaceTypeID; }

        const CGColorSpaceModel m_Model;
    };

    class CDataProvider final : public CGDataProvider
    {
    public:
        CDataProvider(void* info, const void* data, std::size_t size, CGDataProviderReleaseDataCallback release)
            : m_Info(info), m_Data(data), m_Size(size), m_Release(release)
        {}
        const void* GetData() const { return m_Data; }
        std::size_t GetSize() const { return m_Size; }

    private:
        // The callback runs here, so exactly once, on the thread that drops the last reference.
        ~CDataProvider() override;
        CFTypeID GetTypeID() const override { return kCGDataProviderTypeID; }

        void* const m_Info;
        const void* const m_Data;
        const std::size_t m_Size;
        const CGDataProviderReleaseDataCallback m_Release;
    };

    class CImage final : public CGImage
    {
    public:
        struct CFormat
        {
            std::size_t m_Width;
            std::size_t m_Height;
            std::size_t m_BytesPerRow;
            EPixelLayout m_Layout;
            CGBitmapInfo m_BitmapInfo;
        };

        // Takes a reference on both.
        CImage(const CFormat& format, CGColorSpaceRef space, CGDataProviderRef provider, bool interpolate);

        const CFormat& GetFormat() const { return m_Format; }
        CGColorSpaceRef GetColorSpace() const { return m_ColorSpace; }
        CGDataProviderRef GetProvider() const { return m_Provider; }
        const unsigned char* GetBytes() const;
        bool ShouldInterpolate() const { return m_Interpolate; }

        // A cairo surface of the pixels: over them for the 32-bit layouts, else a converted copy; null when cairo
        // refuses or the image is too large.
        cairo_surface_t* CreateCairoSurface() const;

    private:
        ~CImage() override;
        CFTypeID GetTypeID() const override { return kCGImageTypeID; }

        const CFormat m_Format;
        const CGColorSpaceRef m_ColorSpace;
        const CGDataProviderRef m_Provider;
        const bool m_Interpolate;
    };

    // Something drawn through a cairo surface that stands over the context with a transformation that the surface
    // cannot express as a device scale and offset: drawn into pixels of its own, composited through the
    // transformation and clip it was made with whenever the context synchronises.
    struct CCompositedSurface
    {
        std::vector<std::uint32_t> m_Pixels;
        int m_Width = 0;
        int m_Height = 0;
        cairo_matrix_t m_Transform{};
        // In device pixels.
        double m_Clip[4] = {0, 0, 0, 0};
    };

    class CContext final : public CGContext
    {
    public:
        struct CBitmap
        {
            unsigned char* m_Data;
            std::size_t m_Width;
            std::size_t m_Height;
            std::size_t m_BytesPerRow;
            EPixelLayout m_Layout;
            CGBitmapInfo m_BitmapInfo;
        };

        // Null when cairo refuses. Takes a reference on the colour space, and ownership of the memory when owned.
        static CGContextRef Create(int type, const CBitmap& bitmap, CGColorSpaceRef space,
                                   std::unique_ptr<unsigned char[]> owned, double scale);

        int GetContextType() const { return m_Type; }
        const CBitmap& GetBitmap() const { return m_Bitmap; }
        CGColorSpaceRef GetColorSpace() const { return m_ColorSpace; }

        void SaveState();
        void RestoreState();
        const cairo_matrix_t& GetTransform() const { return m_State.m_Transform; }
        // transform applied first, then the current transformation.
        void Concat(const cairo_matrix_t& transform);
        void ClipToRects(const CGRect* rects, std::size_t count);
        CGRect GetClipBoundingBox();
        CGAffineTransform GetTextMatrix() const { return m_State.m_TextMatrix; }
        void SetTextMatrix(const CGAffineTransform& matrix) { m_State.m_TextMatrix = matrix; }
        void SetFillColor(double red, double green, double blue, double alpha);
        void FillRect(const CGRect& rect, cairo_operator_t op);
        void DrawImage(const CGRect& rect, const CImage& image);
        // Puts what cairo surfaces drew into the pixels.
        void Synchronize();

        // The surface of cairo_quartz_surface_create_for_cg_context; an error surface when none can be made.
        cairo_surface_t* CreateCairoSurface(unsigned int width, unsigned int height);
        // The context behind a surface made by CreateCairoSurface; null for any other surface.
        static CGContextRef GetSurfaceContext(cairo_surface_t* surface);

    private:
        struct CState
        {
            cairo_matrix_t m_Transform;
            CGAffineTransform m_TextMatrix;
            double m_Fill[4];
        };
        struct CSurfaceLink;

        CContext(int type, const CBitmap& bitmap, CGColorSpaceRef space, std::unique_ptr<unsigned char[]> owned);
        ~CContext() override;
        CFTypeID GetTypeID() const override { return kCGContextTypeID; }

        bool UsesScratch() const;
        bool IsDrawable() const { return m_Bitmap.m_Layout != EPixelLayout::RGBA64; }
        void LoadScratch();
        void StoreScratch();
        // Around each drawing step of the context itself.
        bool BeginDrawing();
        void EndDrawing();
        // Sets the state's transformation on the cairo context; false when it cannot be inverted.
        bool ApplyTransform();
        void GetDeviceClip(double clip[4]);
        void Composite(CCompositedSurface& surface);
        static void DestroySurfaceLink(void* link);

        const int m_Type;
        const CBitmap m_Bitmap;
        const CGColorSpaceRef m_ColorSpace;
        const std::unique_ptr<unsigned char[]> m_Owned;
        // The grey and 555 layouts are drawn in 32-bit premultiplied pixels converted from and to the memory.
        std::vector<std::uint32_t> m_Scratch;
        int m_ScratchUsers = 0;
        cairo_surface_t* m_Surface = nullptr;
        // Holds the clip (saved and restored with the state) and draws the context's own steps.
        cairo_t* m_Cairo = nullptr;
        CState m_State{};
        std::vector<CState> m_SavedStates;
        std::vector<CCompositedSurface*> m_Composited;
    };

    class CLayer final : public CGLayer
    {
    public:
        explicit CLayer(CGSize size) : m_Size(size) {}
        CGSize GetSize() const { return m_Size; }

    private:
        ~CLayer() override = default;
        CFTypeID GetTypeID() const override { return kCGLayerTypeID; }

        const CGSize m_Size;
    };

    class CFontFace final : public CGFont
    {
    public:
        explicit CFontFace(cairo_font_face_t* face) : m_Face(cairo_font_face_reference(face)) {}
        cairo_font_face_t* GetFace() const { return m_Face; }

    private:
        ~CFontFace() override { cairo_font_face_destroy(m_Face); }
        CFTypeID GetTypeID() const override { return kCGFontTypeID; }

        cairo_font_face_t* const m_Face;
    };

    // What the references stand for.
    inline CColorSpace* Impl(CGColorSpaceRef space)
    {
        return static_cast<CColorSpace*>(space);
    }
    inline CDataProvider* Impl(CGDataProviderRef provider)
    {
        return static_cast<CDataProvider*>(provider);
    }
    inline CImage* Impl(CGImageRef image)
    {
        return static_cast<CImage*>(image);
    }
    inline CContext* Impl(CGContextRef context)
    {
        return static_cast<CContext*>(context);
    }
    inline CLayer* Impl(CGLayerRef layer)
    {
        return static_cast<CLayer*>(layer);
    }
    inline CFontFace* Impl(CGFontRef font)
    {
        return static_cast<CFontFace*>(font);
    }

    // A surface in error, for the shim's failures: cairo's own calls answer such a surface, never null.
    cairo_surface_t* CreateErrorSurface();
} // namespace Pellam::Platform::CoreGraphics
