#include "Pellam/GUI/CObjectLayoutCell.h"

#include "Pellam/Core/IntegerConversions.h"
#include "Pellam/GUI/IObject.h"

#include <algorithm>

namespace Pellam::GUI
{
    namespace
    {
        // Marks the resizes the cell makes itself for the object's size listener.
        class COwnResize
        {
        public:
            explicit COwnResize(bool& flag) : m_Flag(flag) { m_Flag = true; }
            ~COwnResize() { m_Flag = false; }
            COwnResize(const COwnResize&) = delete;
            COwnResize& operator=(const COwnResize&) = delete;

        private:
            bool& m_Flag;
        };
    } // namespace

    CObjectLayoutCell::CObjectLayoutCell(IObject& object, const Core::C2DSize& objectSize, int horizontalMargin,
                                         int verticalMargin, int spacing, Layout::ELayoutType type)
        : CGroupLayoutCell(objectSize, horizontalMargin, verticalMargin, spacing, type), m_Object(object),
          m_Shown(object.IsVisible())
    {
        // The cell keeps the object's size until told otherwise.
        m_AutoWidth = false;
        m_AutoHeight = false;
    }

    CObjectLayoutCell::~CObjectLayoutCell()
    {
        if (m_SizeListener != nullptr)
            m_Object.GetSizeChangedEvent().RemoveListener(*m_SizeListener);
    }

    Core::C2DSize CObjectLayoutCell::ToCellUnits(const Core::C2DSize& size) const
    {
        const double scale = GetAbsoluteScale();
        if (!(scale > 0.0))
            return Core::C2DSize();
        return Core::C2DSize(Core::RoundToInt(size.width / scale), Core::RoundToInt(size.height / scale));
    }

    void CObjectLayoutCell::UpdateSize()
    {
        if (!m_ExplicitSizeSet)
            m_ExplicitSize = ToCellUnits(GetObjectSize());
        // Only a fresh measure is adjusted: adjusting the adjusted size again would add to it every time.
        const bool measuring = m_SizeDirty.IsDirty();
        CGroupLayoutCell::UpdateSize();
        if (measuring)
            OnMeasured();
    }

    void CObjectLayoutCell::UpdateVisibility()
    {
        m_Object.Show(IsVisible() && m_Shown);
        CGroupLayoutCell::UpdateVisibility();
    }

    void CObjectLayoutCell::Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition)
    {
        if (!IsVisible())
        {
            m_Object.Show(false);
            CGroupLayoutCell::Arrange(Core::C2DDoublePoint(0.0, 0.0), Core::C2DPoint(0, 0));
            return;
        }
        m_Object.Show(m_Shown);
        SetPlacedPosition(placedPosition, true);
        const double scale = GetAbsoluteScale();
        const double ownScale = GetScale();
        const double k = ownScale == 0.0 ? 1.0 : scale / ownScale;
        const double dx = m_Offset.dx * k;
        const double dy = m_Offset.dy * k;
        m_Object.SetPosition(Core::C2DPoint(Core::RoundToInt(position.x + dx), Core::RoundToInt(position.y + dy)));
        {
            const COwnResize ownResize(m_InOwnResize);
            SetObjectSize(Core::C2DSize(Core::RoundToInt(std::max(0, m_Size.width) * scale),
                                        Core::RoundToInt(std::max(0, m_Size.height) * scale)));
        }
        // The children are placed in the object's own coordinates: the offset moved the object, not them again.
        CGroupLayoutCell::Arrange(Core::C2DDoublePoint(-dx, -dy), placedPosition);
        m_DevicePosition = position;
    }

    void CObjectLayoutCell::SetLayoutEnabled(bool enable, bool apply)
    {
        if (!enable && m_SizeListener != nullptr)
        {
            m_Object.GetSizeChangedEvent().RemoveListener(*m_SizeListener);
            m_SizeListener.reset();
        }
        else if (enable && m_SizeListener == nullptr)
        {
            m_SizeListener =
                std::make_unique<Core::TCommand<CObjectLayoutCell>>(this, &CObjectLayoutCell::OnObjectSizeChanged);
            m_Object.GetSizeChangedEvent().AddListener(*m_SizeListener);
        }
        CGroupLayoutCell::SetLayoutEnabled(enable, apply);
    }

    void CObjectLayoutCell::SetExplicitSize(const Core::C2DSize& size)
    {
        // Set first: the relayout this starts measures the cell, which must no longer take the object's size.
        m_ExplicitSizeSet = true;
        CGroupLayoutCell::SetExplicitSize(size);
    }

    void CObjectLayoutCell::SetShown(bool shown)
    {
        m_Shown = shown;
        m_Object.Show(shown && IsVisible());
    }

    void CObjectLayoutCell::OnObjectSizeChanged()
    {
        const Core::C2DSize size = ToCellUnits(m_Object.GetSize());
        if (m_ResizeEnabled)
        {
            if (!m_InOwnResize)
                SetFixedSize(size);
            return;
        }
        if (m_ExplicitSizeSet)
            return;
        if (m_InOwnResize)
            m_ExplicitSize = size;
        else
            // The group's own setter: the explicit size keeps following the object.
            CGroupLayoutCell::SetExplicitSize(size);
    }
} // namespace Pellam::GUI
