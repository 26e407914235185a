#pragma once

#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CImageGraphics.h"

#include <cstdint>

namespace Pellam::DataModel::GUIWidgets
{
    // A frame of nine images (corners, edges, centre, row by row from the top left): the corners keep their size,
    // the edges and the centre repeat or stretch their images over the rest. The layout follows every SetSize.
    class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        enum : int
        {
            kSliceCount = 9,
            kTopLeft = 0,
            kTop = 1,
            kTopRight = 2,
            kLeft = 3,
            kCenter = 4,
            kRight = 5,
            kBottomLeft = 6,
            kBottom = 7,
            kBottomRight = 8,
        };

        CImageGroupBoxGraphics();

        void SetSize(const Core::C2DSize& size) override;
        void Draw(Graphics::IDrawSurface& surface) const override;
        // Asks each slice with the point as it is.
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        // The slice's new image shows at the next SetSize; an index outside the nine does nothing.
        void SetSliceImage(int index, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask = nullptr);
        void SetSliceAlphaImage(int index, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask,
                                std::uint8_t alpha);
        // 0 normal, 1 repeat, 2 stretch, for the edges and the centre.
        void SetDisplayMode(int mode);
        int GetDisplayMode() const { return m_DisplayMode; }
        Core::C2DRectangle GetSliceRectangle(int index) const { return {m_Positions[index], m_Sizes[index]}; }

        // Whether a frame whose slices are filled as given leaves gaps: a row or a column that mixes filled and
        // empty slices does; the centre alone fills everything.
        static bool LeavesGaps(const bool filled[kSliceCount]);

    private:
        void Layout();

        Graphics::CImageGraphics m_Slices[kSliceCount];
        Core::C2DPoint m_Positions[kSliceCount];
        Core::C2DSize m_Sizes[kSliceCount];
        int m_DisplayMode = 1;
    };
} // namespace Pellam::DataModel::GUIWidgets
