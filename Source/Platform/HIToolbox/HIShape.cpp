#include "Platform/HIToolbox/HIShape.h"

#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace Pellam::Platform::HIToolbox
{
    HIShape::~HIShape() = default;

    namespace
    {
        class CRegionShape final : public HIShape
        {
        public:
            CRegionShape() { pixman_region32_init(&m_Region); }
            pixman_region32_t m_Region;

        private:
            ~CRegionShape() override { pixman_region32_fini(&m_Region); }
            CoreFoundation::CFTypeID GetTypeID() const override { return CoreGraphics::kHIShapeTypeID; }
        };
    } // namespace

    namespace
    {
        // Kept well inside 32 bits, so that offsets and sizes of the region's boxes never overflow.
        constexpr double kLimit = std::numeric_limits<std::int32_t>::max() / 4;

        std::int32_t Clamp(double value)
        {
            return static_cast<std::int32_t>(std::fmax(-kLimit, std::fmin(kLimit, value)));
        }

        pixman_region32_t* RegionOf(HIShapeRef shape)
        {
            return &static_cast<CRegionShape*>(const_cast<HIShape*>(shape))->m_Region;
        }
    } // namespace

    HIMutableShapeRef HIShapeCreateMutable()
    {
        return new CRegionShape;
    }

    HIMutableShapeRef HIShapeCreateMutableWithRect(const CoreGraphics::CGRect* rect)
    {
        auto* shape = new CRegionShape;
        if (rect == nullptr)
            return shape;
        const CoreGraphics::CGRect r = CoreGraphics::CGRectStandardize(*rect);
        const double x0 = std::floor(r.origin.x);
        const double y0 = std::floor(r.origin.y);
        const double x1 = std::ceil(static_cast<double>(r.origin.x) + r.size.width);
        const double y1 = std::ceil(static_cast<double>(r.origin.y) + r.size.height);
        if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) && x1 > x0 && y1 > y0)
        {
            const std::int32_t left = Clamp(x0);
            const std::int32_t top = Clamp(y0);
            const std::int32_t right = Clamp(x1);
            const std::int32_t bottom = Clamp(y1);
            if (right > left && bottom > top)
                pixman_region32_init_rect(RegionOf(shape), left, top, static_cast<unsigned>(right - left),
                                          static_cast<unsigned>(bottom - top));
        }
        return shape;
    }

    HIMutableShapeRef HIShapeCreateMutableCopy(HIShapeRef shape)
    {
        auto* copy = new CRegionShape;
        if (shape != nullptr)
            pixman_region32_copy(RegionOf(copy), RegionOf(shape));
        return copy;
    }

    bool HIShapeIsEmpty(HIShapeRef shape)
    {
        return shape == nullptr || !pixman_region32_not_empty(RegionOf(shape));
    }

    CoreGraphics::CGRect* HIShapeGetBounds(HIShapeRef shape, CoreGraphics::CGRect* bounds)
    {
        if (bounds == nullptr)
            return nullptr;
        *bounds = CoreGraphics::CGRectMake(0, 0, 0, 0);
        if (HIShapeIsEmpty(shape))
            return bounds;
        const pixman_box32_t* box = pixman_region32_extents(RegionOf(shape));
        *bounds = CoreGraphics::CGRectMake(static_cast<CoreGraphics::CGFloat>(box->x1),
                                           static_cast<CoreGraphics::CGFloat>(box->y1),
                                           static_cast<CoreGraphics::CGFloat>(box->x2 - box->x1),
                                           static_cast<CoreGraphics::CGFloat>(box->y2 - box->y1));
        return bounds;
    }

    CoreFoundation::OSStatus HIShapeUnion(HIShapeRef a, HIShapeRef b, HIMutableShapeRef result)
    {
        if (a == nullptr || b == nullptr || result == nullptr)
            return paramErr;
        pixman_region32_union(RegionOf(result), RegionOf(a), RegionOf(b));
        return CoreFoundation::noErr;
    }

    CoreFoundation::OSStatus HIShapeIntersect(HIShapeRef a, HIShapeRef b, HIMutableShapeRef result)
    {
        if (a == nullptr || b == nullptr || result == nullptr)
            return paramErr;
        pixman_region32_intersect(RegionOf(result), RegionOf(a), RegionOf(b));
        return CoreFoundation::noErr;
    }

    CoreFoundation::OSStatus HIShapeOffset(HIMutableShapeRef shape, CoreGraphics::CGFloat dx, CoreGraphics::CGFloat dy)
    {
        if (shape == nullptr || !std::isfinite(dx) || !std::isfinite(dy))
            return paramErr;
        pixman_region32_translate(RegionOf(shape), Clamp(std::round(dx)), Clamp(std::round(dy)));
        return CoreFoundation::noErr;
    }
} // namespace Pellam::Platform::HIToolbox
