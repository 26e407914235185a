/*
 * Holds the settings of a layout group and turns them into a size, and converts sizes and
 * positions between the group's units, its children's units and the device. The setters compare
 * the new value with the stored one and call InvalidateLayout only on a real change, so a repeated
 * value costs no new layout. UpdateSize then has the derived class fill m_ContentSize and picks,
 * for each dimension, that measure or the explicit one. Derived classes use the scale helpers
 * while measuring and placing, and they keep child sizes in the group's units until they write
 * them back.
 */
#include "Pellam/Layout/CBaseGroupLayoutCell.h"

#include "Pellam/Core/IntegerConversions.h"

namespace Pellam::Layout
{
    CBaseGroupLayoutCell::CBaseGroupLayoutCell(int horizontalMargin, int verticalMargin)
        : m_RelayoutCommand(this, &CBaseGroupLayoutCell::OnOptionsChanged), m_HMargin(horizontalMargin),
          m_VMargin(verticalMargin)
    {}

    void CBaseGroupLayoutCell::SetInternalAlign(const CInternalAlign& align)
    {
        const int h = static_cast<int>(align.first);
        const int v = static_cast<int>(align.second);
        if (h == m_InternalHAlign && v == m_InternalVAlign)
            return;
        m_InternalHAlign = h;
        m_InternalVAlign = v;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::SetInternalHAlign(Core::Align::EHAlign align)
    {
        if (static_cast<int>(align) == m_InternalHAlign)
            return;
        m_InternalHAlign = static_cast<int>(align);
        InvalidateLayout();
    }

    Core::Align::EHAlign CBaseGroupLayoutCell::GetInternalHAlign() const
    {
        return static_cast<Core::Align::EHAlign>(m_InternalHAlign);
    }

    void CBaseGroupLayoutCell::SetInternalVAlign(Core::Align::EVAlign align)
    {
        if (static_cast<int>(align) == m_InternalVAlign)
            return;
        m_InternalVAlign = static_cast<int>(align);
        InvalidateLayout();
    }

    Core::Align::EVAlign CBaseGroupLayoutCell::GetInternalVAlign() const
    {
        return static_cast<Core::Align::EVAlign>(m_InternalVAlign);
    }

    void CBaseGroupLayoutCell::SetAutoWidth(bool autoWidth)
    {
        if (autoWidth == m_AutoWidth)
            return;
        m_AutoWidth = autoWidth;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::SetAutoSize(bool autoSize)
    {
        // Both dimensions must already match to leave early. With the width automatic and the
        // height not, SetAutoSize(true) still has work to do.
        if (autoSize == m_AutoWidth && autoSize == m_AutoHeight)
            return;
        m_AutoWidth = autoSize;
        m_AutoHeight = autoSize;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::SetAutoHeight(bool autoHeight)
    {
        if (autoHeight == m_AutoHeight)
            return;
        m_AutoHeight = autoHeight;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::SetExplicitSize(const Core::C2DSize& size)
    {
        if (size == m_ExplicitSize)
            return;
        m_ExplicitSize = size;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::SetHMargin(int margin)
    {
        if (margin == m_HMargin)
            return;
        m_HMargin = margin;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::SetVMargin(int margin)
    {
        if (margin == m_VMargin)
            return;
        m_VMargin = margin;
        InvalidateLayout();
    }

    void CBaseGroupLayoutCell::UpdateSize()
    {
        if (!m_SizeDirty.IsDirty())
            return;
        ComputeContentSize(true);
        Core::C2DSize size = m_ContentSize;
        if (!m_AutoWidth)
            size.width = m_ExplicitSize.width;
        if (!m_AutoHeight)
            size.height = m_ExplicitSize.height;
        SetSize(size);
        // Comes last, so a dirty mark set while measuring or by SetSize does not outlive this
        // call.
        m_SizeDirty.SetClean();
    }

    Core::C2DSize CBaseGroupLayoutCell::GetElementSize(const CLayoutElement& element, bool update)
    {
        ILayoutCell* cell = element.m_Cell;
        if (cell == nullptr)
            return Core::C2DSize(0, 0);
        if (update)
            cell->UpdateSize();
        Core::C2DSize size = cell->GetSize();
        if (update)
        {
            // The group's own size is not settled while it measures, so a share of it can't be
            // counted yet. A negative minimum counts as 0.
            const Core::C2DSize minimum = cell->GetMinSize();
            if (element.m_Options.GetRelativeWidth() >= 0.0f)
                size.width = minimum.width >= 0 ? minimum.width : 0;
            if (element.m_Options.GetRelativeHeight() >= 0.0f)
                size.height = minimum.height >= 0 ? minimum.height : 0;
        }
        const double scale = cell->GetScale();
        return Core::C2DSize(Core::RoundToInt(size.width * scale), Core::RoundToInt(size.height * scale));
    }

    Core::C2DSize CBaseGroupLayoutCell::GetScaledCellSize(const ILayoutCell* cell)
    {
        if (cell == nullptr)
            return Core::C2DSize(0, 0);
        const Core::C2DSize size = cell->GetSize();
        const double scale = cell->GetScale();
        return Core::C2DSize(Core::RoundToInt(size.width * scale), Core::RoundToInt(size.height * scale));
    }

    void CBaseGroupLayoutCell::SetScaledCellSize(ILayoutCell* cell, const Core::C2DSize& size)
    {
        if (cell == nullptr)
            return;
        const double scale = cell->GetScale();
        // Written as a negation so that NaN also ends here, and the divisions below never see
        // zero.
        if (!(scale > 0.0))
        {
            cell->SetSize(Core::C2DSize(0, 0));
            return;
        }
        // The inverse of GetScaledCellSize up to rounding: 150 at scale 1.5 stores 100, but 101 at
        // scale 2 stores a whole number that reads back as 100 or 102.
        cell->SetSize(Core::C2DSize(Core::RoundToInt(size.width / scale), Core::RoundToInt(size.height / scale)));
    }

    Core::C2DDoublePoint CBaseGroupLayoutCell::GetChildDevicePosition(const Core::C2DDoublePoint& origin,
                                                                      const Core::C2DPoint& placed,
                                                                      double absoluteScale) const
    {
        const double ownScale = GetScale();
        // The offset is not subject to the group's own scale, so that factor is divided out again;
        // an own scale of 0 falls back to 1. With origin 100, margin 5, placed 20, offset 10, own
        // scale 1.5 and absolute scale 3, k is 2 and the result is 100 + 25 * 3 + 10 * 2 = 195.
        const double k = ownScale == 0.0 ? 1.0 : absoluteScale / ownScale;
        return Core::C2DDoublePoint(
            origin.x + (static_cast<double>(m_HMargin) + placed.x) * absoluteScale + m_Offset.dx * k,
            origin.y + (static_cast<double>(m_VMargin) + placed.y) * absoluteScale + m_Offset.dy * k);
    }
} // namespace Pellam::Layout
