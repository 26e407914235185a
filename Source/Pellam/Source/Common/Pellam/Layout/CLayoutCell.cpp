/*
 * Holds a cell's size, limits, scale, offset and visibility, and runs the relayout that changing
 * them calls for. A setter stores its value and hands over to InvalidateLayout, OnSizeSet or
 * OnOffsetChanged. With layout enabled, a change that affects the space around the cell goes up to
 * the parent; otherwise the cell is arranged again where it last was. With layout disabled, the
 * dirty flags keep the change until SetLayoutEnabled applies it. Measuring and placing go through
 * UpdateSize and Arrange.
 */
#include "Pellam/Layout/CLayoutCell.h"

#include "Pellam/Layout/IGroupLayoutCell.h"

#include <algorithm>

namespace Pellam::Layout
{
    namespace
    {
        // A negative limit means no limit. The minimum comes last: value 50 with maximum 30 and
        // minimum 40 becomes 30, then 40.
        int ClampDimension(int value, int maximum, int minimum)
        {
            if (maximum >= 0)
                value = std::min(value, maximum);
            if (minimum >= 0)
                value = std::max(value, minimum);
            return value;
        }
    } // namespace

    CLayoutCell::CLayoutCell()
    {
        m_SizeDirty.SetDirty();
    }

    CLayoutCell::~CLayoutCell()
    {
        Detach();
    }

    void CLayoutCell::SetSize(const Core::C2DSize& size)
    {
        // A fixed dimension ignores the size passed in but still goes through the limits: a fixed
        // width of 200 under a maximum of 150 ends as 150.
        const Core::C2DSize clamped(
            ClampDimension(m_WidthFixed ? m_Size.width : size.width, m_MaxSize.width, m_MinSize.width),
            ClampDimension(m_HeightFixed ? m_Size.height : size.height, m_MaxSize.height, m_MinSize.height));
        if (clamped == m_Size)
            return;
        m_Size = clamped;
        m_SizeDirty.SetDirty();
        m_SizeChangedEvent.Notify();
    }

    void CLayoutCell::Place(const Core::C2DDoublePoint& position)
    {
        // Arrange works from the current size, so measuring comes first.
        UpdateSize();
        Arrange(position, Core::C2DPoint(0, 0));
    }

    void CLayoutCell::UpdateLayout()
    {
        Place(m_DevicePosition);
    }

    ILayoutCell* CLayoutCell::GetParent() const
    {
        return m_Parent;
    }

    void CLayoutCell::SetParent(IGroupLayoutCell* parent, ILayoutOptions* options)
    {
        m_Parent = parent;
        m_Options = options;
    }

    void CLayoutCell::Detach()
    {
        // The options live in the parent's record, which RemoveCell erases, so the pointer to them
        // is dropped beforehand. Passing false keeps the parent from deleting a cell that it owns,
        // which matters when the call comes from the cell's own destructor.
        IGroupLayoutCell* parent = m_Parent;
        if (parent == nullptr)
            return;
        m_Options = nullptr;
        parent->RemoveCell(this, false);
        m_Parent = nullptr;
    }

    void CLayoutCell::SetDisplayed(bool displayed)
    {
        if (displayed == m_Displayed)
            return;
        m_Displayed = displayed;
        // The size may be unchanged, so this flag is what makes InvalidateLayout turn to the
        // parent. With layout disabled it stays set until a later pass.
        m_DisplayChanged = true;
        InvalidateLayout();
    }

    bool CLayoutCell::IsVisible() const
    {
        return m_Displayed && (m_Parent == nullptr || m_Parent->IsVisible());
    }

    void CLayoutCell::SetScale(double scale)
    {
        if (scale == m_Scale)
            return;
        m_Scale = scale;
        m_ScaleChanged = true;
        InvalidateLayout();
    }

    double CLayoutCell::GetAbsoluteScale() const
    {
        return m_Scale * (m_Parent != nullptr ? m_Parent->GetAbsoluteScale() : 1.0);
    }

    void CLayoutCell::SetLayoutEnabled(bool enable, bool apply)
    {
        m_LayoutEnabled = enable;
        if (!enable || !apply)
            return;
        // A size relayout ends by arranging the cell as well, so a dirty position needs its own
        // step only when the size is up to date.
        if (m_SizeDirty.IsDirty())
            InvalidateLayout();
        else if (m_PositionDirty.IsDirty())
            OnOffsetChanged();
    }

    void CLayoutCell::InvalidateLayout()
    {
        m_SizeDirty.SetDirty();
        if (!m_LayoutEnabled)
            return;
        // Sizes pass through intermediate values below. Holding the events back lets listeners
        // hear of the final result once, and not at all if nothing changed in the end.
        const bool notificationsWereEnabled = EnableNotifications(false);
        const Core::C2DSize oldSize = m_Size;

        UpdateSize();

        // Dimensions relative to the parent are the parent's to set: the cell's own measure does not change them.
        // A cell with flex is resized by its parent anyway (a negative flex counts as none).
        if (m_Options != nullptr && !(m_Options->GetFlex() > 0.0f))
        {
            const bool relativeWidth = m_Options->GetRelativeWidth() >= 0.0f;
            const bool relativeHeight = m_Options->GetRelativeHeight() >= 0.0f;
            Core::C2DSize size = m_Size;
            if (relativeWidth)
                size.width = oldSize.width;
            if (relativeHeight)
                size.height = oldSize.height;
            SetSize(size);
            // With both dimensions set by the parent, a new scale does not change the space taken,
            // so it is no reason to relayout the parent.
            if (relativeWidth && relativeHeight)
                m_ScaleChanged = false;
        }

        // Showing a cell needs its parent as much as hiding it: it takes space again.
        const bool parentRelayout =
            m_Parent != nullptr && ((m_Displayed && (m_Size != oldSize || m_ScaleChanged)) || m_DisplayChanged);
        // A hidden cell whose size changes stays out of its parent's way; hiding or showing it
        // does not.
        if (parentRelayout)
            m_Parent->InvalidateLayout();
        else
            Arrange(m_DevicePosition, m_PlacedPosition);

        m_DisplayChanged = false;
        m_ScaleChanged = false;
        if (notificationsWereEnabled)
            EnableNotifications(true);
    }

    bool CLayoutCell::EnableNotifications(bool enable)
    {
        const bool previous = m_NotificationsEnabled;
        // A repeated suspend returns here, so the values recorded by the first one survive.
        // Callers use the returned state to restore what they found.
        if (enable == previous)
            return previous;
        m_NotificationsEnabled = enable;
        m_SizeChangedEvent.SetEnabled(enable);
        m_PositionChangedEvent.SetEnabled(enable);
        if (!enable)
        {
            m_LastReportedPosition = m_PlacedPosition;
            m_LastReportedSize = m_Size;
            return previous;
        }
        // Compares with the state at suspension: a width going from 10 to 20 and back to 10 raises
        // no event.
        if (m_Size != m_LastReportedSize)
            m_SizeChangedEvent.Notify();
        if (m_PlacedPosition != m_LastReportedPosition)
            m_PositionChangedEvent.Notify();
        return previous;
    }

    void CLayoutCell::SetFixedSize(const Core::C2DSize& size)
    {
        m_WidthFixed = true;
        m_HeightFixed = true;
        if (size == m_Size)
            return;
        // Written directly, because SetSize would put back the old value now that the dimension is
        // fixed.
        m_Size = size;
        OnSizeSet();
    }

    void CLayoutCell::SetFixedHeight(const Core::C2DSize& size)
    {
        m_HeightFixed = true;
        if (size.height == m_Size.height)
            return;
        m_Size.height = size.height;
        OnSizeSet();
    }

    void CLayoutCell::SetFixedWidth(const Core::C2DSize& size)
    {
        m_WidthFixed = true;
        if (size.width == m_Size.width)
            return;
        m_Size.width = size.width;
        OnSizeSet();
    }

    void CLayoutCell::SetMaxSize(const Core::C2DSize& size)
    {
        if (size == m_MaxSize)
            return;
        m_MaxSize = size;
        InvalidateLayout();
    }

    void CLayoutCell::SetMinSize(const Core::C2DSize& size)
    {
        if (size == m_MinSize)
            return;
        m_MinSize = size;
        InvalidateLayout();
    }

    void CLayoutCell::SetOffset(const Core::C2DVector& offset)
    {
        if (offset == m_Offset)
            return;
        m_Offset = offset;
        OnOffsetChanged();
    }

    void CLayoutCell::OnSizeSet()
    {
        m_SizeDirty.SetDirty();
        m_SizeChangedEvent.Notify();
        if (!m_LayoutEnabled)
            return;
        if (m_Parent != nullptr)
            m_Parent->InvalidateLayout();
        else
            Arrange(m_DevicePosition, m_PlacedPosition);
    }

    void CLayoutCell::OnOffsetChanged()
    {
        m_PositionDirty.SetDirty();
        if (m_LayoutEnabled)
            Arrange(m_DevicePosition, m_PlacedPosition);
    }

    void CLayoutCell::SetPlacedPosition(const Core::C2DPoint& position, bool clearPositionDirty)
    {
        // Cleared even when the position is the same, since the cell has been arranged either way.
        if (clearPositionDirty)
            m_PositionDirty.SetClean();
        if (position == m_PlacedPosition)
            return;
        m_PlacedPosition = position;
        m_PositionChangedEvent.Notify();
    }
} // namespace Pellam::Layout
