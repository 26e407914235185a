/*
 * Holds one share of a bitmap fetched from the manager and maps it onto the area for drawing and
 * hit testing. The setters that change what is shown go through Reload, which fetches at the scale
 * times the last device zoom; Draw does the same when the surface reports another zoom, so a const
 * call can replace the share. The bitmap's pixels and the graphics' size are independent, and only
 * SetImage and SetBitmap fit the second to the first.
 */
#include "Pellam/Graphics/CSharedResourceGraphics.h"

#include "Pellam/Graphics/CImageCatalog.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IBitmap.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Pellam/Graphics/IGraphicResourcesManager.h"
#include "Pellam/Graphics/ImageFiles.h"
#include "Pellam/Graphics/IntegerConversions.h"

#include <cmath>
#include <cstring>

namespace Pellam::Graphics
{
    namespace
    {
        constexpr float kResourceHitThreshold = 0.2f;
        constexpr int kResourceFilterBilinear = 4;
    } // namespace

    CSharedResourceGraphics::CSharedResourceGraphics(IGraphicResourcesManager& manager, std::int32_t kind,
                                                     const char* name, const char* maskName, double scale,
                                                     bool transparent, ISharedBitmap* resource, double zoom)
        : m_Scale(scale), m_Name(name), m_MaskName(maskName), m_Kind(kind), m_DeviceZoom(zoom), m_Resource(resource),
          m_Transparent(transparent), m_Manager(manager)
    {}

    // Defined here, where ISharedBitmap is complete, as the unique_ptr needs for deleting the
    // share.
    CSharedResourceGraphics::~CSharedResourceGraphics() = default;

    void CSharedResourceGraphics::Draw(IDrawSurface& surface) const
    {
        if (m_Resource == nullptr)
            return;
        double zoom = 1;
        double unused = 1;
        surface.GetDeviceScale(zoom, unused);
        // A surface without a target reports no scale worth fetching for.
        if (zoom != m_DeviceZoom && zoom > 0 && std::isfinite(zoom))
        {
            // Stored before Reload, which multiplies by it: a scale of 1.5 on a surface with a
            // zoom of 2 fetches at 3.
            m_DeviceZoom = zoom;
            if (!Reload())
                return;
        }
        // Read after a possible Reload, since the new share can have other pixel dimensions.
        const Core::C2DSize size = m_Resource->GetSize();
        DrawBitmapScaled(surface, *m_Resource, Core::C2DRectangle(0, 0, size.width, size.height),
                         Core::C2DRectangle(0, 0, m_Size.width, m_Size.height), kResourceFilterBilinear,
                         ClampOpacity(m_Opacity));
    }

    bool CSharedResourceGraphics::HitTest(const Core::C2DPoint& point) const
    {
        if (m_Resource == nullptr)
            return false;
        // Beyond this check both sides of the area are at least 1, so the divisions below never
        // divide by 0 and the pixel stays inside the resource.
        if (point.x < 0 || point.x >= m_Size.width || point.y < 0 || point.y >= m_Size.height)
            return false;
        // The resource is stretched over the area: at a zoom of 2 it has twice the graphics' pixels.
        const Core::C2DSize size = m_Resource->GetSize();
        // With an area 100 wide over 200 pixels, x = 99 goes to pixel 198. The product is taken in
        // 64 bits because 50,000 x 50,000 already exceeds an int.
        const Core::C2DPoint pixel(static_cast<int>(static_cast<std::int64_t>(point.x) * size.width / m_Size.width),
                                   static_cast<int>(static_cast<std::int64_t>(point.y) * size.height / m_Size.height));
        const Core::CColor color = GetBitmapPixel(*m_Resource, pixel);
        const int level = (color.r + 2 * color.g + color.b) / 4;
        return static_cast<float>(level) * (1.0f / 255.0f) > kResourceHitThreshold;
    }

    bool CSharedResourceGraphics::SetOpacity(double opacity)
    {
        m_Opacity = opacity;
        return true;
    }

    bool CSharedResourceGraphics::IsTransparent() const
    {
        // Without a resource nothing is covered, whatever the last fetch left in the flag.
        return m_Resource == nullptr || m_Transparent;
    }

    void CSharedResourceGraphics::SetImage(const char* name, const char* maskName, double scale)
    {
        m_Kind = kImage;
        m_Name = name;
        m_MaskName = maskName;
        m_Scale = scale;
        // The result needs no check: when nothing was fetched, FitToResource makes the size (0,
        // 0).
        Reload();
        FitToResource();
        RedrawAll();
    }

    void CSharedResourceGraphics::SetBitmap(const char* name, double scale)
    {
        m_Kind = kBitmap;
        m_Name = name;
        // Reload uses no mask for this kind; clearing the name keeps the last image's mask from
        // being reported by GetMaskName.
        m_MaskName = "";
        m_Scale = scale;
        Reload();
        FitToResource();
        RedrawAll();
    }

    void CSharedResourceGraphics::SetScale(double scale)
    {
        if (scale == m_Scale)
            return;
        // The area keeps its size here: only the number of pixels fetched for it changes.
        m_Scale = scale;
        Reload();
        RedrawAll();
    }

    void CSharedResourceGraphics::SetName(const char* name)
    {
        // Null compares as an empty name, so null over an empty name fetches nothing.
        if (m_Name == (name != nullptr ? name : ""))
            return;
        m_Name = name;
        Reload();
        RedrawAll();
    }

    void CSharedResourceGraphics::SetMaskName(const char* maskName)
    {
        if (m_MaskName == (maskName != nullptr ? maskName : ""))
            return;
        m_MaskName = maskName;
        Reload();
        RedrawAll();
    }

    bool CSharedResourceGraphics::Reload() const
    {
        const std::unique_ptr<ISharedBitmap> previous = std::move(m_Resource);
        const double scale = m_Scale * m_DeviceZoom;
        switch (m_Kind)
        {
        case kImage:
            m_Resource.reset(
                m_Manager.GetMaskedImage(m_Name.GetCString(), m_MaskName.GetCString(), scale, &m_Transparent));
            break;
        case kBitmap:
            m_Resource.reset(m_Manager.GetBitmap(m_Name.GetCString(), scale));
            // Only the masked fetch reports on transparency; the other two kinds count as
            // transparent.
            m_Transparent = true;
            break;
        case kAlphaBitmap:
            m_Resource.reset(m_Manager.GetAlphaBitmap(m_Name.GetCString(), scale));
            m_Transparent = true;
            break;
        // The move above left m_Resource null, so an unknown kind ends without a resource and
        // returns false.
        default:
            break;
        }
        return m_Resource != nullptr;
    }

    void CSharedResourceGraphics::FitToResource()
    {
        if (m_Resource == nullptr)
        {
            SetSize(Core::C2DSize(0, 0));
            return;
        }
        const Core::C2DSize size = m_Resource->GetSize();
        // Takes out the zoom but not the scale: 200 x 100 pixels fetched at a zoom of 2 make an
        // area of 100 x 50.
        SetSize(Core::C2DSize(RoundToInt(size.width / m_DeviceZoom), RoundToInt(size.height / m_DeviceZoom)));
    }
} // namespace Pellam::Graphics
