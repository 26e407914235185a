#pragma once

#include "Pellam/Graphics/ISimple2DRegion.h"
#include "Platform/HIToolbox/HIShape.h"

namespace Pellam::Graphics
{
    // A region over the system's mutable shape. Without a shape every operation does nothing and the bounds are
    // (0, 0, 0, 0).
    class CSimple2DRegion : public virtual ISimple2DRegion
    {
    public:
        using HIMutableShapeRef = Platform::HIToolbox::HIMutableShapeRef;

        // Adopts the shape; an owned one is released with the region.
        CSimple2DRegion(HIMutableShapeRef shape, bool owned) : m_Shape(shape), m_Owned(owned) {}
        explicit CSimple2DRegion(const Core::C2DRectangle& rectangle);
        ~CSimple2DRegion() override;
        CSimple2DRegion(const CSimple2DRegion&) = delete;
        CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;

        // Origin truncated, size plus 0.5 truncated.
        Core::C2DRectangle GetBounds() const override;
        bool IsEmpty() const override;
        ISimple2DRegion* Clone() const override;
        void Intersect(const Core::C2DRectangle& rectangle) override;
        void Offset(int dx, int dy) override;
        Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rectangle) const override;
        void Union(const Core::C2DRectangle& rectangle) override;

    private:
        HIMutableShapeRef m_Shape;
        bool m_Owned;
    };
} // namespace Pellam::Graphics
