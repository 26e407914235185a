#include "Pellam/Graphics/CGraphicResourcesManager.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CSharedResourceGraphics.h"
#include "Pellam/Graphics/ImageFiles.h"
#include "Pellam/Graphics/SVGImage.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace Pellam::Graphics
{
    namespace
    {
        constexpr const char* kAlphaSuffix = ":alpha";
        constexpr const char* kMaskSeparator = "<+>";

        std::int64_t GetResourceMemory(const ISharedBitmap* resource)
        {
            if (resource == nullptr)
                return 0;
            const Core::C2DSize size = resource->GetSize();
            return static_cast<std::int64_t>(size.width) * size.height * resource->GetBitsPerPixel() / 8;
        }

        Core::CCharString Joined(const char* first, const char* second, const char* third = "")
        {
            Core::CCharString text(first);
            text.Append(second, false);
            text.Append(third, false);
            return text;
        }

        // The files whose name, from its last dot, starts ".svg" exactly: rendered at each scale.
        bool IsSVGName(const char* name)
        {
            const char* dot = std::strrchr(name, '.');
            return dot != nullptr && std::strncmp(dot, ".svg", 4) == 0;
        }

        ISharedBitmap* NewSharedBitmap(CGContextRef context)
        {
            return context != nullptr ? new CSharedBitmap(context) : nullptr;
        }

        ISharedBitmap* Wrapped(ISharedBitmap* share)
        {
            return share != nullptr ? new CSharedBitmapProxy(share) : nullptr;
        }
    } // namespace

    std::size_t CGraphicResourcesManagerBase::CKeyHash::operator()(const CResourceKey& key) const
    {
        std::size_t hash = CoreUtilities::CCharStringHash()(key.m_Name);
        hash ^= std::hash<double>()(key.m_Scale) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
        return hash;
    }

    CGraphicResourcesManagerBase::~CGraphicResourcesManagerBase()
    {
        Purge(true);
    }

    bool CGraphicResourcesManagerBase::Find(CCache& cache, const CResourceKey& key, ISharedBitmap*& result,
                                            bool* transparent)
    {
        const auto entry = cache.find(key);
        if (entry == cache.end())
            return false;
        result = nullptr;
        if (entry->second.m_Resource != nullptr)
        {
            result = entry->second.m_Resource->Share();
            if (transparent != nullptr)
                *transparent = entry->second.m_Transparent;
        }
        return true;
    }

    void CGraphicResourcesManagerBase::Store(CCache& cache, std::int64_t& memory, const CResourceKey& key,
                                             ISharedBitmap* resource, bool transparent)
    {
        CEntry& entry = cache[key];
        // A loader that filled the same key meanwhile is replaced, its memory with it.
        memory -= GetResourceMemory(entry.m_Resource.get());
        entry.m_Resource.reset(resource != nullptr ? resource->Share() : nullptr);
        entry.m_Transparent = transparent;
        memory += GetResourceMemory(resource);
    }

    ISharedBitmap* CGraphicResourcesManagerBase::GetBitmap(const char* name, double scale)
    {
        Core::CAutoLock lock(m_Lock);
        if (name == nullptr || *name == '\0' || std::isnan(scale))
            return nullptr;
        const CResourceKey key{Core::CCharString(name), scale};
        ISharedBitmap* result = nullptr;
        if (Find(m_BitmapCache, key, result, nullptr))
            return result;
        result = LoadBitmap(key);
        Store(m_BitmapCache, m_BitmapMemory, key, result, false);
        return result;
    }

    ISharedBitmap* CGraphicResourcesManagerBase::GetAlphaBitmap(const char* name, double scale)
    {
        Core::CAutoLock lock(m_Lock);
        if (name == nullptr || *name == '\0' || std::isnan(scale))
            return nullptr;
        const CResourceKey key{Joined(name, kAlphaSuffix), scale};
        ISharedBitmap* result = nullptr;
        if (Find(m_BitmapCache, key, result, nullptr))
            return result;
        result = LoadAlphaBitmap(CResourceKey{Core::CCharString(name), scale});
        Store(m_BitmapCache, m_BitmapMemory, key, result, false);
        return result;
    }

    ISharedBitmap* CGraphicResourcesManagerBase::GetImage(const char* name, double scale, bool* transparent)
    {
        Core::CAutoLock lock(m_Lock);
        if (transparent != nullptr)
            *transparent = false;
        if (name == nullptr || *name == '\0' || std::isnan(scale))
            return nullptr;
        const CResourceKey key{Core::CCharString(name), scale};
        ISharedBitmap* result = nullptr;
        if (Find(m_ImageCache, key, result, transparent))
            return result;
        bool loadedTransparent = false;
        result = LoadImage(key, loadedTransparent);
        Store(m_ImageCache, m_ImageMemory, key, result, loadedTransparent);
        if (transparent != nullptr)
            *transparent = loadedTransparent;
        return result;
    }

    ISharedBitmap* CGraphicResourcesManagerBase::GetMaskedImage(const char* name, const char* maskName, double scale,
                                                                bool* transparent)
    {
        Core::CAutoLock lock(m_Lock);
        if (maskName == nullptr || *maskName == '\0')
            return GetImage(name, scale, transparent);
        if (transparent != nullptr)
            *transparent = false;
        if (name == nullptr || *name == '\0' || std::isnan(scale))
            return nullptr;
        const CResourceKey key{Joined(name, kMaskSeparator, maskName), scale};
        ISharedBitmap* result = nullptr;
        if (Find(m_ImageCache, key, result, transparent))
            return result;
        bool maskMissing = false;
        bool loadedTransparent = false;
        result = LoadMaskedImage(name, maskName, maskMissing, scale, loadedTransparent);
        if (!maskMissing)
            Store(m_ImageCache, m_ImageMemory, key, result, loadedTransparent);
        if (transparent != nullptr)
            *transparent = loadedTransparent;
        return result;
    }

    I2DGraphics* CGraphicResourcesManagerBase::CreateGraphics(std::int32_t kind, const char* name, const char* maskName,
                                                              double scale, double zoom)
    {
        const double fetchScale = scale * zoom;
        bool transparent = false;
        ISharedBitmap* resource = nullptr;
        switch (kind)
        {
        case CSharedResourceGraphics::kBitmap:
            resource = GetBitmap(name, fetchScale);
            break;
        case CSharedResourceGraphics::kAlphaBitmap:
            resource = GetAlphaBitmap(name, fetchScale);
            break;
        default:
            resource = GetMaskedImage(name, maskName, fetchScale, &transparent);
            break;
        }
        if (resource == nullptr)
            return nullptr;
        return new CSharedResourceGraphics(*this, kind, name, maskName, scale, transparent, resource, zoom);
    }

    I2DGraphics* CGraphicResourcesManagerBase::CreateBitmapGraphics(const char* name, double scale, double zoom)
    {
        return CreateGraphics(CSharedResourceGraphics::kBitmap, name, "", scale, zoom);
    }

    I2DGraphics* CGraphicResourcesManagerBase::CreateAlphaBitmapGraphics(const char* name, double scale, double zoom)
    {
        return CreateGraphics(CSharedResourceGraphics::kAlphaBitmap, name, "", scale, zoom);
    }

    I2DGraphics* CGraphicResourcesManagerBase::CreateImageGraphics(const char* name, double scale, double zoom)
    {
        return CreateGraphics(CSharedResourceGraphics::kImage, name, "", scale, zoom);
    }

    I2DGraphics* CGraphicResourcesManagerBase::CreateMaskedImageGraphics(const char* name, const char* maskName,
                                                                         double scale, double zoom)
    {
        return CreateGraphics(CSharedResourceGraphics::kImage, name, maskName != nullptr ? maskName : "", scale, zoom);
    }

    void CGraphicResourcesManagerBase::PurgeUnshared(CCache& cache, std::int64_t& memory)
    {
        for (auto entry = cache.begin(); entry != cache.end();)
        {
            ISharedBitmap* resource = entry->second.m_Resource.get();
            if (resource != nullptr && resource->GetShareCount() == 1)
            {
                memory -= GetResourceMemory(resource);
                entry = cache.erase(entry);
            }
            else
            {
                ++entry;
            }
        }
    }

    void CGraphicResourcesManagerBase::Purge(bool all)
    {
        Core::CAutoLock lock(m_Lock);
        if (all)
        {
            // Moved out first: letting a resource go must not find the caches half cleared.
            CCache bitmaps = std::move(m_BitmapCache);
            CCache images = std::move(m_ImageCache);
            m_BitmapCache.clear();
            m_ImageCache.clear();
            m_BitmapMemory = 0;
            m_ImageMemory = 0;
            return;
        }
        PurgeUnshared(m_BitmapCache, m_BitmapMemory);
        PurgeUnshared(m_ImageCache, m_ImageMemory);
    }

    void CGraphicResourcesManagerBase::PurgeToLimit()
    {
        Core::CAutoLock lock(m_Lock);
        if (m_ImageMemory + m_BitmapMemory > m_MemoryLimit)
            Purge(false);
    }

    void CGraphicResourcesManagerBase::SetMemoryLimit(std::int64_t bytes)
    {
        Core::CAutoLock lock(m_Lock);
        m_MemoryLimit = bytes;
    }

    std::int64_t CGraphicResourcesManagerBase::GetImageMemory()
    {
        Core::CAutoLock lock(m_Lock);
        return m_ImageMemory;
    }

    std::int64_t CGraphicResourcesManagerBase::GetBitmapMemory()
    {
        Core::CAutoLock lock(m_Lock);
        return m_BitmapMemory;
    }

    ISharedBitmap* CGraphicResourcesManager::LoadImage(const CResourceKey& key, bool& transparent)
    {
        transparent = false;
        const char* name = key.m_Name.GetCString();
        if (key.m_Scale == 1.0)
            return NewSharedBitmap(LoadImageFile(name, &transparent));
        if (IsSVGName(name))
            return NewSharedBitmap(RenderSVGFileToBitmap(name, key.m_Scale, &transparent));
        const std::unique_ptr<ISharedBitmap> image(GetImage(name, 1.0, &transparent));
        return image != nullptr ? ScaleBitmap(*image, key.m_Scale) : nullptr;
    }

    ISharedBitmap* CGraphicResourcesManager::LoadBitmap(const CResourceKey& key)
    {
        const std::unique_ptr<ISharedBitmap> image(GetImage(key.m_Name.GetCString(), key.m_Scale));
        if (image == nullptr)
            return nullptr;
        // 1 bit asks for the 8-bit grey bitmap: each level the brightness of the image over black.
        auto* grey = new CDIBBitmap(image->GetSize(), 1);
        CopyBitmapInto(*image, *grey, Core::C2DPoint(0, 0));
        return grey;
    }

    ISharedBitmap* CGraphicResourcesManager::LoadAlphaBitmap(const CResourceKey& key)
    {
        bool transparent = false;
        const std::unique_ptr<ISharedBitmap> image(GetImage(key.m_Name.GetCString(), key.m_Scale, &transparent));
        return image != nullptr && transparent ? ExtractAlphaBitmap(*image) : nullptr;
    }

    ISharedBitmap* CGraphicResourcesManager::LoadMaskedImage(const char* name, const char* maskName, bool& maskMissing,
                                                             double scale, bool& transparent)
    {
        maskMissing = false;
        std::unique_ptr<ISharedBitmap> image(GetImage(name, scale, &transparent));
        if (image == nullptr)
            return nullptr;
        const std::unique_ptr<ISharedBitmap> mask(GetImage(maskName, scale));
        if (mask == nullptr)
        {
            maskMissing = true;
            return image.release();
        }
        transparent = true;
        return ApplyMask(*image, *mask);
    }

    CGraphicResourcesManagerProxy::~CGraphicResourcesManagerProxy()
    {
        CGraphicResourcesManagerProxy::Purge(true);
    }

    // Its own lock first, then the shared manager's, as on a miss: one order, so that a proxy purging on one
    // thread and loading on another cannot deadlock.
    void CGraphicResourcesManagerProxy::Purge(bool all)
    {
        Core::CAutoLock lock(*this);
        CGraphicResourcesManagerBase::Purge(all);
        m_Shared.Purge(false);
    }

    void CGraphicResourcesManagerProxy::PurgeToLimit()
    {
        Core::CAutoLock lock(*this);
        CGraphicResourcesManagerBase::PurgeToLimit();
        m_Shared.Purge(false);
    }

    ISharedBitmap* CGraphicResourcesManagerProxy::LoadBitmap(const CResourceKey& key)
    {
        return Wrapped(m_Shared.GetBitmap(key.m_Name.GetCString(), key.m_Scale));
    }

    ISharedBitmap* CGraphicResourcesManagerProxy::LoadAlphaBitmap(const CResourceKey& key)
    {
        // Wrapped like the others, so that this cache can tell when only it holds one.
        return Wrapped(m_Shared.GetAlphaBitmap(key.m_Name.GetCString(), key.m_Scale));
    }

    ISharedBitmap* CGraphicResourcesManagerProxy::LoadImage(const CResourceKey& key, bool& transparent)
    {
        return Wrapped(m_Shared.GetImage(key.m_Name.GetCString(), key.m_Scale, &transparent));
    }

    ISharedBitmap* CGraphicResourcesManagerProxy::LoadMaskedImage(const char* name, const char* maskName,
                                                                  bool& maskMissing, double scale, bool& transparent)
    {
        maskMissing = false;
        return Wrapped(m_Shared.GetMaskedImage(name, maskName, scale, &transparent));
    }
} // namespace Pellam::Graphics

CSharedBitmapProxy::CSharedBitmapProxy(Pellam::Graphics::ISharedBitmap* wrapped) : m_Record(new CRecord)
{
    m_Record->m_Wrapped.reset(wrapped);
}

CSharedBitmapProxy::CSharedBitmapProxy(CRecord* record) : m_Record(record)
{
    ++m_Record->m_Count;
    m_Record->m_Event.Notify();
}

CSharedBitmapProxy::~CSharedBitmapProxy()
{
    --m_Record->m_Count;
    m_Record->m_Event.Notify();
    if (m_Record->m_Count == 0)
        delete m_Record;
}

Pellam::Graphics::CGContextRef CSharedBitmapProxy::GetNativeContext()
{
    return m_Record->m_Wrapped->GetNativeContext();
}

Pellam::Core::C2DSize CSharedBitmapProxy::GetSize() const
{
    return m_Record->m_Wrapped->GetSize();
}

int CSharedBitmapProxy::GetBitsPerPixel() const
{
    return m_Record->m_Wrapped->GetBitsPerPixel();
}

const void* CSharedBitmapProxy::GetPixels() const
{
    return static_cast<const Pellam::Graphics::IBitmap&>(*m_Record->m_Wrapped).GetPixels();
}

void* CSharedBitmapProxy::GetPixels()
{
    return m_Record->m_Wrapped->GetPixels();
}

Pellam::Graphics::IDrawSurface* CSharedBitmapProxy::CreateDrawSurface()
{
    return m_Record->m_Wrapped->CreateDrawSurface();
}

Pellam::Graphics::IDrawSurface* CSharedBitmapProxy::CreateDrawSurface() const
{
    return static_cast<const Pellam::Graphics::IBitmap&>(*m_Record->m_Wrapped).CreateDrawSurface();
}

void CSharedBitmapProxy::Clear()
{
    m_Record->m_Wrapped->Clear();
}

Pellam::Graphics::ISharedImage* CSharedBitmapProxy::CreateImage()
{
    return m_Record->m_Wrapped->CreateImage();
}

Pellam::Graphics::IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess()
{
    return m_Record->m_Wrapped->CreatePixelAccess();
}

Pellam::Graphics::IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess() const
{
    return static_cast<const Pellam::Graphics::IBitmap&>(*m_Record->m_Wrapped).CreatePixelAccess();
}

Pellam::Graphics::ISharedBitmap* CSharedBitmapProxy::Share()
{
    return new CSharedBitmapProxy(m_Record);
}

Pellam::Graphics::ISharedBitmap* CSharedBitmapProxy::Share() const
{
    return new CSharedBitmapProxy(m_Record);
}

int CSharedBitmapProxy::GetShareCount() const
{
    return m_Record->m_Count;
}
