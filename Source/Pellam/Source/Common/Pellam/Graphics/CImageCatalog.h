#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

#include <cstdint>
#include <memory>

namespace Pellam::Graphics
{
    class IDrawSurface;
    class ISharedBitmap;

    // An opacity as drawing takes it: 0 to 1, NaN as 1.
    double ClampOpacity(double opacity);

    // One picture of a catalog, with an optional mask that decides where it reacts to the mouse. Drawing uses the
    // picture only. Opacities are clamped to 0..1, NaN taken as 1.
    class CImageElement
    {
    public:
        // Holds shares of both (mask may be null).
        CImageElement(ISharedBitmap& picture, ISharedBitmap* mask);
        virtual ~CImageElement();
        CImageElement(const CImageElement&) = delete;
        CImageElement& operator=(const CImageElement&) = delete;

        // The whole picture with its top-left corner at destination.
        virtual void Draw(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) const = 0;
        // The part of source that lies in the picture, at destination.
        virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                              const Core::C2DPoint& destination, double opacity) const = 0;
        // A part of fractional position, clipped to its size, with the opacity alone.
        virtual void DrawOffset(IDrawSurface& surface, double x, double y, double width, double height,
                                double destinationX, double destinationY, double opacity) const;
        virtual bool IsTransparent() const = 0;

        ISharedBitmap& GetPicture() const { return *m_Picture; }
        ISharedBitmap* GetMask() const { return m_Mask.get(); }

    protected:
        // The picture's part drawn at destination, with the opacity byte unless it is null.
        void DrawPicturePart(IDrawSurface& surface, const Core::C2DRectangle& part, const Core::C2DPoint& destination,
                             const int* opacity) const;

    private:
        std::unique_ptr<ISharedBitmap> m_Picture;
        std::unique_ptr<ISharedBitmap> m_Mask;
    };

    // A picture drawn with the caller's opacity only.
    class CNormalImageElement : public CImageElement
    {
    public:
        using CImageElement::CImageElement;

        void Draw(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) const override;
        void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
                      double opacity) const override;
        bool IsTransparent() const override { return false; }
    };

    // A picture drawn with a constant alpha (255 opaque) times the caller's opacity.
    class CAlphaImageElement : public CImageElement
    {
    public:
        CAlphaImageElement(ISharedBitmap& picture, ISharedBitmap* mask, std::uint8_t alpha)
            : CImageElement(picture, mask), m_Alpha(alpha)
        {}

        void Draw(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) const override;
        void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
                      double opacity) const override;
        bool IsTransparent() const override { return true; }

        std::uint8_t GetAlpha() const { return m_Alpha; }

    private:
        std::uint8_t m_Alpha;
    };

    // Indexed slots of pictures, each empty or holding one element. An index outside the slots or an empty slot
    // draws nothing, does not hit, is transparent and has the size (0, 0).
    class CImageCatalog
    {
    public:
        explicit CImageCatalog(int count);
        virtual ~CImageCatalog();
        CImageCatalog(const CImageCatalog&) = delete;
        CImageCatalog& operator=(const CImageCatalog&) = delete;

        int GetCount() const { return m_Elements.GetCount(); }
        // Replaces the slot's element with one holding shares of the picture and the mask (may be null).
        void SetNormalImage(int index, ISharedBitmap& picture, ISharedBitmap* mask = nullptr);
        void SetAlphaImage(int index, ISharedBitmap& picture, ISharedBitmap* mask, std::uint8_t alpha);

        void Draw(int index, IDrawSurface& surface, const Core::C2DPoint& destination, double opacity) const;
        void DrawPart(int index, IDrawSurface& surface, const Core::C2DRectangle& source,
                      const Core::C2DPoint& destination, double opacity) const;
        void DrawOffset(int index, IDrawSurface& surface, double x, double y, double width, double height,
                        double destinationX, double destinationY, double opacity) const;
        // At point - origin: with a mask, whether the mask is brighter there than the threshold; without one,
        // whether the point lies in the picture. The picture's own pixels never count.
        bool HitTest(int index, const Core::C2DPoint& point, float threshold, const Core::C2DPoint& origin) const;
        bool IsTransparent(int index) const;
        Core::C2DSize GetImageSize(int index) const;
        // The slot's picture; null for an index outside the slots or an empty slot.
        ISharedBitmap* GetImage(int index) const;
        // Whether both slots show the same picture: the same native context or, for pictures without one, the
        // same pixels.
        bool IsSameImage(int first, int second) const;

    protected:
        const CImageElement* GetElement(int index) const;
        void SetElement(int index, CImageElement* element);

        Core::TDynamicVector<CImageElement*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Elements;
    };

    // A catalog whose number of slots changes.
    class CDynamicImageCatalog : public CImageCatalog
    {
    public:
        explicit CDynamicImageCatalog(int count) : CImageCatalog(count) {}

        // Deletes the elements from count on; new slots are empty. A negative count counts as 0.
        void SetCount(int count);
    };
} // namespace Pellam::Graphics
