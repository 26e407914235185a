#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

#include <cstdint>
#include <memory>

namespace Pellam::Graphics
{
    class IGraphicResourcesManager;
    class ISharedBitmap;

    // Graphics showing one resource of a graphic resources manager stretched over its area, fetched at its scale times
    // the device zoom; drawn on a surface of another device scale, it fetches the resource again at that zoom.
    // Interface thread only.
    class CSharedResourceGraphics : public C2DGraphicsBase
    {
    public:
        enum EKind : std::int32_t
        {
            // Masked when a mask name is set.
            kImage = 0,
            kBitmap = 1,
            kAlphaBitmap = 2,
        };

        // Over a share already fetched (taken over; may be null), without loading. The manager outlives the
        // graphics.
        CSharedResourceGraphics(IGraphicResourcesManager& manager, std::int32_t kind, const char* name,
                                const char* maskName, double scale, bool transparent, ISharedBitmap* resource,
                                double zoom = 1.0);
        ~CSharedResourceGraphics() override;

        void Draw(IDrawSurface& surface) const override;
        // Bright parts hit (level above 0.2); the point is taken to the resource's pixels by the ratio of the
        // resource's size to the graphics' size.
        bool HitTest(const Core::C2DPoint& point) const override;
        // Without a redraw.
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        // Each fetches the resource, sizes the graphics to it at the device zoom and redraws.
        void SetImage(const char* name, const char* maskName, double scale);
        void SetBitmap(const char* name, double scale);
        // Each fetches the resource again and redraws when the value changes.
        void SetScale(double scale);
        void SetName(const char* name);
        void SetMaskName(const char* maskName);

        double GetScale() const { return m_Scale; }
        const char* GetName() const { return m_Name.GetCString(); }
        const char* GetMaskName() const { return m_MaskName.GetCString(); }
        std::int32_t GetKind() const { return m_Kind; }
        double GetDeviceZoom() const { return m_DeviceZoom; }
        ISharedBitmap* GetResource() const { return m_Resource.get(); }

    private:
        // The resource of the kind fetched at scale x zoom, the old one let go only afterwards, so that the cache's
        // entry never drops to its last holder in between. False when none was obtained.
        bool Reload() const;
        void FitToResource();

        double m_Scale;
        Core::CCharString m_Name;
        Core::CCharString m_MaskName;
        std::int32_t m_Kind;
        double m_Opacity = 1.0;
        mutable double m_DeviceZoom;
        mutable std::unique_ptr<ISharedBitmap> m_Resource;
        mutable bool m_Transparent;
        IGraphicResourcesManager& m_Manager;
    };
} // namespace Pellam::Graphics
