#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Graphics/IImage.h"

#include <atomic>
#include <cstdint>

namespace Pellam::Graphics
{
    // What every holder of one native image shares.
    class CSharedImageData
    {
    public:
        explicit CSharedImageData(CGImageRef image) : m_Image(image) {}
        CSharedImageData(const CSharedImageData&) = delete;
        CSharedImageData& operator=(const CSharedImageData&) = delete;

        bool m_Owned = true;
        // Notified each time a further share is taken.
        Core::CEventProvider m_ShareEvent;
        CGImageRef m_Image;
        std::atomic<std::int32_t> m_ShareCount{1};
    };

    // A holder of a native image. The last holder to go releases the image (when owned); pixels that the image
    // shares with a bitmap are the image's own business.
    class CImage : public virtual IImage
    {
    public:
        // Takes the image's reference over; null makes an empty image.
        explicit CImage(CGImageRef image);
        // Another holder of the record.
        explicit CImage(CSharedImageData* record);
        ~CImage() override;
        CImage(const CImage&) = delete;
        CImage& operator=(const CImage&) = delete;

        CGImageRef GetNativeImage() override;
        CGImageRef GetNativeImage() const override;
        Core::C2DSize GetSize() const override;
        int GetBitsPerPixel() const override;

    protected:
        CSharedImageData* m_Data;
    };

    class CSharedImage : public CImage, public virtual ISharedImage
    {
    public:
        explicit CSharedImage(CGImageRef image) : CImage(image) {}
        explicit CSharedImage(CSharedImageData* record) : CImage(record) {}

        ISharedImage* Share() override;
        ISharedImage* Share() const override;
        int GetShareCount() const override;
    };
} // namespace Pellam::Graphics
