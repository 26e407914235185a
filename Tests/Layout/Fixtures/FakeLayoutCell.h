#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/Layout/CLayoutCell.h"

#include <cmath>
#include <ostream>

namespace Pellam::Layout::Testing
{
    // A leaf that stands for a widget: it measures itself as its natural size and records where it was put.
    class CFakeLayoutCell : public CLayoutCell
    {
    public:
        explicit CFakeLayoutCell(Core::C2DSize natural = Core::C2DSize(0, 0)) : m_Natural(natural) {}

        void UpdateSize() override
        {
            ++m_UpdateSizeCount;
            if (!m_SizeDirty.IsDirty())
                return;
            SetSize(m_Natural);
            m_SizeDirty.SetClean();
        }

        void Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition) override
        {
            ++m_ArrangeCount;
            m_DevicePosition = position;
            SetPlacedPosition(placedPosition, true);
        }

        // What the widget would need now; relays out as a widget's own size change does.
        void SetNaturalSize(Core::C2DSize natural)
        {
            m_Natural = natural;
            InvalidateLayout();
        }

        Core::C2DDoublePoint GetDevicePosition() const { return m_DevicePosition; }

        Core::C2DSize m_Natural;
        int m_UpdateSizeCount = 0;
        int m_ArrangeCount = 0;
    };

    // Counts an event's notifications.
    class CCounter
    {
    public:
        void Count() { ++m_Count; }

        int m_Count = 0;
        Core::TCommand<CCounter> m_Command{this, &CCounter::Count};
    };

    // A device rectangle: where a cell was arranged and its size, rounded to whole device units.
    struct CRect
    {
        int x;
        int y;
        int width;
        int height;

        bool operator==(const CRect& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };

    inline std::ostream& operator<<(std::ostream& stream, const CRect& rect)
    {
        return stream << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
    }

    inline CRect RectOf(const CFakeLayoutCell& cell)
    {
        const Core::C2DDoublePoint position = cell.GetDevicePosition();
        const Core::C2DSize size = cell.GetSize();
        return CRect{static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.y)), size.width,
                     size.height};
    }
} // namespace Pellam::Layout::Testing
