/*
 * Holds the layout wishes of one child and notifies its listeners when a setter really changes
 * something. The table listens to the copy in its own record, so a change made through the pointer
 * that AddCell returns reaches its relayout command.
 */
#include "Pellam/Layout/CLayoutOptions.h"

namespace Pellam::Layout
{
    CLayoutOptions::CLayoutOptions(const CLayoutOptions& other)
        : m_HAlign(other.m_HAlign), m_VAlign(other.m_VAlign), m_HPosition(other.m_HPosition),
          m_VPosition(other.m_VPosition), m_HPositionSet(other.m_HPositionSet), m_VPositionSet(other.m_VPositionSet),
          m_RelativeWidth(other.m_RelativeWidth), m_RelativeHeight(other.m_RelativeHeight), m_Flex(other.m_Flex)
    {}

    // Assigning raises no event and leaves this object's own listeners in place, so a caller that
    // needs a relayout has to start it separately.
    CLayoutOptions& CLayoutOptions::operator=(const CLayoutOptions& other)
    {
        m_HAlign = other.m_HAlign;
        m_VAlign = other.m_VAlign;
        m_HPosition = other.m_HPosition;
        m_VPosition = other.m_VPosition;
        m_HPositionSet = other.m_HPositionSet;
        m_VPositionSet = other.m_VPositionSet;
        m_RelativeWidth = other.m_RelativeWidth;
        m_RelativeHeight = other.m_RelativeHeight;
        m_Flex = other.m_Flex;
        return *this;
    }

    void CLayoutOptions::SetVAlign(Core::Align::EVAlign align)
    {
        if (align == m_VAlign)
            return;
        m_VAlign = align;
        m_ChangedEvent.Notify();
    }

    void CLayoutOptions::SetHAlign(Core::Align::EHAlign align)
    {
        if (align == m_HAlign)
            return;
        m_HAlign = align;
        m_ChangedEvent.Notify();
    }

    void CLayoutOptions::SetHPosition(int position)
    {
        // On fresh options the stored position is already 0 but not set, so a first
        // SetHPosition(0) notifies and a second one does not.
        if (position == m_HPosition && m_HPositionSet)
            return;
        m_HPosition = position;
        m_HPositionSet = true;
        m_ChangedEvent.Notify();
    }

    void CLayoutOptions::SetVPosition(int position)
    {
        if (position == m_VPosition && m_VPositionSet)
            return;
        m_VPosition = position;
        m_VPositionSet = true;
        m_ChangedEvent.Notify();
    }

    void CLayoutOptions::SetRelativeWidth(float width)
    {
        // Widening a float to double is exact, so setting the same value twice is caught here. NaN
        // never equals itself and notifies each time.
        if (static_cast<double>(width) == m_RelativeWidth)
            return;
        m_RelativeWidth = width;
        m_ChangedEvent.Notify();
    }

    void CLayoutOptions::SetRelativeHeight(float height)
    {
        if (static_cast<double>(height) == m_RelativeHeight)
            return;
        m_RelativeHeight = height;
        m_ChangedEvent.Notify();
    }

    void CLayoutOptions::SetFlex(float flex)
    {
        if (static_cast<double>(flex) == m_Flex)
            return;
        m_Flex = flex;
        m_ChangedEvent.Notify();
    }

    double CLayoutOptions::GetEffectiveFlex() const
    {
        const double flex = GetFlex();
        // The comparison is false for NaN, which therefore gives 0 just as -1 does.
        return flex > 0.0 ? flex : 0.0;
    }
} // namespace Pellam::Layout
