#include "Pellam/Graphics/BitmapImageExport.h"

#include "Pellam/Graphics/CSharedBitmapData.h"
#include "Pellam/Graphics/NativeBitmap.h"
#include "Pellam/Graphics/NativeContext.h"

#include <cstdint>

namespace Pellam::Graphics
{
    namespace CG = Platform::CoreGraphics;

    namespace
    {
        void FreePixelBuffer(void*, const void* pixels, std::size_t)
        {
            delete[] static_cast<const unsigned char*>(pixels);
        }

        // Whether the image made holds a data provider with the given release callback: its release is then what
        // ends the image's use of the pixels, also when the image could not be made.
        CGImageRef CreateImage(CGContextRef context, bool takeContext, CGDataProviderReleaseDataCallback release,
                               void* argument, bool& providerMade)
        {
            providerMade = false;
            if (context == nullptr)
                return nullptr;
            auto* pixels = static_cast<unsigned char*>(GetBitmapContextData(context));
            const Core::C2DSize size = GetNativeBitmapSize(context);
            const int bitsPerPixel = GetNativeBitmapBitsPerPixel(context);
            // A 24-bit bitmap keeps its pixels in 32-bit words and reports 32 bits: told apart by its skipped alpha
            // byte, it gets the 24-bit format, so that its image does not read that byte as alpha.
            const bool skipsAlpha =
                bitsPerPixel == 32 && (CG::CGBitmapContextGetBitmapInfo(context) & CG::kCGBitmapAlphaInfoMask) ==
                                          CG::kCGImageAlphaNoneSkipFirst;
            const CBitmapFormat format = GetBitmapFormat(skipsAlpha ? 24 : bitsPerPixel, size.width);
            CGImageRef image = nullptr;
            if (format.m_BitsPerComponent != 0)
            {
                if (release == nullptr && takeContext)
                    release = &FreePixelBuffer;
                const std::uint64_t length = static_cast<std::uint64_t>(size.height) * format.m_BytesPerRow;
                CG::CGDataProviderRef provider = CG::CGDataProviderCreateWithData(argument, pixels, length, release);
                providerMade = provider != nullptr;
                image = CG::CGImageCreate(static_cast<std::size_t>(size.width), static_cast<std::size_t>(size.height),
                                          format.m_BitsPerComponent, static_cast<std::size_t>(bitsPerPixel),
                                          format.m_BytesPerRow, format.m_ColorSpace, format.m_BitmapInfo, provider,
                                          nullptr, true, CG::kCGRenderingIntentDefault);
                CG::CGDataProviderRelease(provider);
            }
            else
            {
                image = CG::CGBitmapContextCreateImage(context);
                if (takeContext)
                {
                    CG::CGContextRelease(context);
                    context = nullptr;
                    delete[] pixels;
                }
            }
            CG::CGColorSpaceRelease(format.m_ColorSpace);
            if (takeContext)
                CG::CGContextRelease(context);
            return image;
        }
    } // namespace

    void CSharedBitmapData::Release(CSharedBitmapData* record)
    {
        // The decrease decides: reading the count first would let two threads each see another holder.
        if (record == nullptr || record->m_imageCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        if (record->m_ownsContext && record->m_context != nullptr)
        {
            void* pixels = GetBitmapContextData(record->m_context);
            CG::CGContextRelease(record->m_context);
            delete[] static_cast<unsigned char*>(pixels);
        }
        delete record;
    }

    CBitmapFormat GetBitmapFormat(int bitsPerPixel, int width)
    {
        CBitmapFormat format;
        const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
        switch (bitsPerPixel)
        {
        case 1:
        case 8:
            format.m_ColorSpace = CG::CGColorSpaceCreateDeviceGray();
            format.m_BytesPerRow = (w * 8 + 31) / 8 & ~std::size_t{3};
            break;
        case 16:
            format.m_BitmapInfo = CG::kCGBitmapByteOrder16Little | CG::kCGImageAlphaNoneSkipFirst;
            format.m_ColorSpace = CG::CGColorSpaceCreateDeviceRGB();
            format.m_BytesPerRow = (w + (w & 1)) * 2;
            format.m_BitsPerComponent = 5;
            break;
        case 24:
            format.m_BitmapInfo = CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaNoneSkipFirst;
            format.m_ColorSpace = CG::CGColorSpaceCreateDeviceRGB();
            format.m_BytesPerRow = w * 4;
            break;
        case 32:
            format.m_BitmapInfo = CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaPremultipliedFirst;
            format.m_ColorSpace = CG::CGColorSpaceCreateDeviceRGB();
            format.m_BytesPerRow = w * 4;
            break;
        default:
            format.m_ColorSpace = CG::CGColorSpaceCreateDeviceRGB();
            format.m_BitsPerComponent = 0;
            break;
        }
        return format;
    }

    CGImageRef CreateImageFromContext(CGContextRef context, bool takeContext, CGDataProviderReleaseDataCallback release,
                                      void* argument)
    {
        bool providerMade = false;
        return CreateImage(context, takeContext, release, argument, providerMade);
    }

    CGImageRef CreateSharedImage(CSharedBitmapData* record)
    {
        if (record == nullptr)
            return nullptr;
        // The image's share is taken before the image can exist: a provider released on failure gives it back
        // through its callback, and must find it taken.
        record->m_imageCount.fetch_add(1, std::memory_order_relaxed);
        bool providerMade = false;
        CGImageRef image = CreateImage(record->m_context, false, &ReleaseSharedImage, record, providerMade);
        // Without a provider of ours (a copied image, or none) nothing holds the share.
        if (!providerMade)
            CSharedBitmapData::Release(record);
        if (image != nullptr)
            record->m_imageCreatedEvent.Notify();
        return image;
    }

    void ReleaseSharedImage(void* record, const void* pixels, std::size_t size)
    {
        (void)pixels;
        (void)size;
        CSharedBitmapData::Release(static_cast<CSharedBitmapData*>(record));
    }
} // namespace Pellam::Graphics
