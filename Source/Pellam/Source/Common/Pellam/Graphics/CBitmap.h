#pragma once

#include "Pellam/Graphics/IBitmap.h"

namespace Pellam::Graphics
{
    class CSharedBitmapData;

    // A bitmap over a native bitmap context, through a record that it may share with other holders. Sharing never
    // copies pixels. The pixels, the test for the last holder and the record's event are used on one thread at a
    // time; the share count may drop on any thread (images are released wherever the system lets go of them).
    class CBitmap : public virtual IBitmap
    {
    public:
        // A new owned record over the context (which may be null: an empty bitmap).
        explicit CBitmap(CGContextRef context);
        // Another share of the record; notifies its event.
        explicit CBitmap(CSharedBitmapData* record);
        ~CBitmap() override;
        CBitmap(const CBitmap&) = delete;
        CBitmap& operator=(const CBitmap&) = delete;

        CGContextRef GetNativeContext() override;
        Core::C2DSize GetSize() const override;
        int GetBitsPerPixel() const override;
        const void* GetPixels() const override;
        void* GetPixels() override;
        IDrawSurface* CreateDrawSurface() override;
        IDrawSurface* CreateDrawSurface() const override;
        void Clear() override;
        ISharedImage* CreateImage() override;
        IRGBPixelAccess* CreatePixelAccess() override;
        IRGBPixelAccess* CreatePixelAccess() const override;

        // Lets go of the current record as the destructor does, then holds a new owned one over the context.
        virtual void Attach(CGContextRef context);

    protected:
        CSharedBitmapData* m_Data;
    };

    class CSharedBitmap : public CBitmap, public virtual ISharedBitmap
    {
    public:
        explicit CSharedBitmap(CGContextRef context) : CBitmap(context) {}
        explicit CSharedBitmap(CSharedBitmapData* record) : CBitmap(record) {}

        ISharedBitmap* Share() override;
        ISharedBitmap* Share() const override;
        int GetShareCount() const override;
    };

    // A shared bitmap over memory of its own, drawn from the top-left corner downwards.
    class CDIBBitmap : public CSharedBitmap
    {
    public:
        // 1 bit gives an 8-bit grey bitmap, 24 bits 32-bit words without alpha; an empty size or another depth an
        // empty bitmap.
        CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel);

        // The context's depth once there is one (which then replaces the one asked for), else the one asked for.
        int GetBitsPerPixel() const override;
        // A new size gives new zeroed pixels (nothing is copied); a size with a side not positive an empty bitmap; the
        // current size changes nothing.
        void SetSize(const Core::C2DSize& size);

    private:
        mutable int m_BitsPerPixel;
    };

    // A bitmap over a context that somebody else made; owned unless told otherwise.
    class CBitmapAdapter : public CBitmap
    {
    public:
        explicit CBitmapAdapter(CGContextRef context) : CBitmap(context) {}

        // Gives the context back and holds none.
        virtual CGContextRef Detach();
        // Neither the context nor its memory will be freed by the bitmap.
        void ReleaseOwnership();
    };
} // namespace Pellam::Graphics
