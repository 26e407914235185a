#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Pellam/Graphics/NativeTypes.h"

namespace Pellam::Graphics
{
    // A native image.
    class IImage
    {
    public:
        // Null when empty.
        virtual CGImageRef GetNativeImage() = 0;
        virtual CGImageRef GetNativeImage() const = 0;
        virtual Core::C2DSize GetSize() const = 0;
        virtual int GetBitsPerPixel() const = 0;
        virtual ~IImage() = default;
    };

    // An image that several holders share.
    class ISharedImage : public virtual IImage
    {
    public:
        // A new holder, owned by the caller.
        virtual ISharedImage* Share() = 0;
        virtual ISharedImage* Share() const = 0;
        virtual int GetShareCount() const = 0;
    };
} // namespace Pellam::Graphics
