/*
 * Keeps a region as a mutable HIShape and combines it with rectangles, each turned into a
 * temporary shape released within the same call. The shape may be owned or borrowed, and only an
 * owned one is released at the end. A null shape is allowed throughout: it reads as empty and
 * ignores changes.
 */
#include "Pellam/Graphics/CSimple2DRegion.h"

#include "Pellam/Graphics/IntegerConversions.h"

namespace Pellam::Graphics
{
    namespace HI = Platform::HIToolbox;
    namespace CG = Platform::CoreGraphics;

    namespace
    {
        // The caller owns the new shape and has to release it.
        HI::HIMutableShapeRef CreateShape(const Core::C2DRectangle& rectangle)
        {
            const CG::CGRect rect = CG::CGRectMake(
                static_cast<CG::CGFloat>(rectangle.origin.x), static_cast<CG::CGFloat>(rectangle.origin.y),
                static_cast<CG::CGFloat>(rectangle.size.width), static_cast<CG::CGFloat>(rectangle.size.height));
            return HI::HIShapeCreateMutableWithRect(&rect);
        }

        Core::C2DRectangle GetShapeBounds(HI::HIShapeRef shape)
        {
            CG::CGRect bounds;
            HI::HIShapeGetBounds(shape, &bounds);
            // Adding 0.5 before the cut rounds the size, so a width of 9.75 gives 10; the origin
            // is cut without it.
            return Core::C2DRectangle(TruncateToInt(bounds.origin.x), TruncateToInt(bounds.origin.y),
                                      TruncateToInt(bounds.size.width + 0.5), TruncateToInt(bounds.size.height + 0.5));
        }
    } // namespace

    CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rectangle)
        : m_Shape(CreateShape(rectangle)), m_Owned(true)
    {}

    CSimple2DRegion::~CSimple2DRegion()
    {
        // The null check is needed because CFRelease must not be given null.
        if (m_Owned && m_Shape != nullptr)
            Platform::CoreFoundation::CFRelease(m_Shape);
    }

    Core::C2DRectangle CSimple2DRegion::GetBounds() const
    {
        if (m_Shape == nullptr)
            return Core::C2DRectangle(0, 0, 0, 0);
        return GetShapeBounds(m_Shape);
    }

    bool CSimple2DRegion::IsEmpty() const
    {
        return m_Shape == nullptr || HI::HIShapeIsEmpty(m_Shape);
    }

    ISimple2DRegion* CSimple2DRegion::Clone() const
    {
        // A null shape yields a real empty region: Union adds to the clone, though it does nothing
        // to this one.
        if (m_Shape == nullptr)
            return new CSimple2DRegion(Core::C2DRectangle(0, 0, 0, 0));
        return new CSimple2DRegion(HI::HIShapeCreateMutableCopy(m_Shape), true);
    }

    void CSimple2DRegion::Intersect(const Core::C2DRectangle& rectangle)
    {
        if (m_Shape == nullptr)
            return;
        HI::HIMutableShapeRef other = CreateShape(rectangle);
        // The result replaces the first operand in place, so any other holder of a borrowed shape
        // sees the change too.
        HI::HIShapeIntersect(m_Shape, other, m_Shape);
        Platform::CoreFoundation::CFRelease(other);
    }

    void CSimple2DRegion::Union(const Core::C2DRectangle& rectangle)
    {
        if (m_Shape == nullptr)
            return;
        HI::HIMutableShapeRef other = CreateShape(rectangle);
        // Gaps stay gaps: 10 x 10 squares at x = 0 and x = 20 remain two parts, though their
        // bounds are 30 x 10.
        HI::HIShapeUnion(m_Shape, other, m_Shape);
        Platform::CoreFoundation::CFRelease(other);
    }

    void CSimple2DRegion::Offset(int dx, int dy)
    {
        if (m_Shape != nullptr)
            HI::HIShapeOffset(m_Shape, static_cast<CG::CGFloat>(dx), static_cast<CG::CGFloat>(dy));
    }

    Core::C2DRectangle CSimple2DRegion::GetIntersectionBounds(const Core::C2DRectangle& rectangle) const
    {
        if (m_Shape == nullptr)
            return Core::C2DRectangle(0, 0, 0, 0);
        HI::HIMutableShapeRef other = CreateShape(rectangle);
        // Written into the temporary, which leaves this region unchanged. For those two squares
        // and a rectangle from x = 5 to 25, the parts 5 to 10 and 20 to 25 remain, and the bounds
        // span 5 to 25, gap included.
        HI::HIShapeIntersect(m_Shape, other, other);
        const Core::C2DRectangle bounds = GetShapeBounds(other);
        Platform::CoreFoundation::CFRelease(other);
        return bounds;
    }
} // namespace Pellam::Graphics
