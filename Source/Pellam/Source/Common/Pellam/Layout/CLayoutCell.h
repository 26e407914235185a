#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Layout/CLayoutOptions.h"
#include "Pellam/Layout/ILayoutCell.h"

namespace Pellam::Layout
{
    // What every cell shares: size and limits, scale, offset, visibility, the relayout protocol and its events.
    // Derived cells measure themselves (UpdateSize) and place themselves and their content (Arrange).
    class CLayoutCell : public virtual ILayoutCell
    {
    public:
        // A child of a group: the cell (may be null), the group's own copy of its options and the ownership mode
        // (1: the group deletes the cell).
        class CLayoutElement
        {
        public:
            CLayoutElement(ILayoutCell* cell, const CLayoutOptions& options, int ownership)
                : m_Cell(cell), m_Options(options), m_Ownership(ownership)
            {}

            ILayoutCell* m_Cell;
            CLayoutOptions m_Options;
            int m_Ownership;
        };

        // A new cell has never been measured: its size is dirty.
        CLayoutCell();
        CLayoutCell(const CLayoutCell&) = delete;
        CLayoutCell& operator=(const CLayoutCell&) = delete;
        // A cell leaves its parent when it goes, so that no group keeps a pointer to it.
        ~CLayoutCell() override;

        Core::C2DSize GetSize() const override { return m_Size; }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }
        // Keeps fixed dimensions, then applies the limits (a minimum above the maximum wins). Never relays out.
        void SetSize(const Core::C2DSize& size) override;

        void Clear() override {}
        void Place(const Core::C2DDoublePoint& position) override;
        void UpdateLayout() override;
        void UpdateVisibility() override {}
        ILayoutCell* GetParent() const override;
        void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) override;
        void Detach() override;
        void SetDisplayed(bool displayed) override;
        bool IsDisplayed() const override { return m_Displayed; }
        bool IsVisible() const override;
        void SetScale(double scale) override;
        double GetScale() const override { return m_Scale; }
        double GetAbsoluteScale() const override;
        void SetLayoutEnabled(bool enable, bool apply) override;
        bool IsLayoutEnabled() const override { return m_LayoutEnabled; }
        void InvalidateLayout() override;
        bool EnableNotifications(bool enable) override;
        Core::C2DPoint GetPosition() const override { return m_PlacedPosition; }
        Core::IEventProvider& GetPositionChangedEvent() override { return m_PositionChangedEvent; }
        void SetFixedSize(const Core::C2DSize& size) override;
        void SetFixedHeight(const Core::C2DSize& size) override;
        void SetFixedWidth(const Core::C2DSize& size) override;
        void SetMaxSize(const Core::C2DSize& size) override;
        Core::C2DSize GetMaxSize() const override { return m_MaxSize; }
        void SetMinSize(const Core::C2DSize& size) override;
        Core::C2DSize GetMinSize() const override { return m_MinSize; }
        Core::C2DVector GetOffset() const override { return m_Offset; }
        void SetOffset(const Core::C2DVector& offset) override;

    protected:
        // A fixed dimension changed: the cell's parent (or the cell itself, as a root) lays it out again.
        virtual void OnSizeSet();
        // The cell moves within its laid-out place.
        virtual void OnOffsetChanged();

        // Every Arrange records its placed position here.
        void SetPlacedPosition(const Core::C2DPoint& position, bool clearPositionDirty);

        Core::CDirty m_SizeDirty;
        Core::CDirty m_PositionDirty;
        Core::C2DVector m_Offset;
        // Where the cell was last arranged.
        Core::C2DDoublePoint m_DevicePosition;
        Core::C2DPoint m_PlacedPosition;
        Core::C2DSize m_Size;
        // What the events last told, kept while they are suspended.
        Core::C2DPoint m_LastReportedPosition;
        Core::C2DSize m_LastReportedSize;
        IGroupLayoutCell* m_Parent = nullptr;
        // The options of this cell's record in the parent; the parent owns them.
        ILayoutOptions* m_Options = nullptr;
        Core::CEventProvider m_SizeChangedEvent;
        Core::CEventProvider m_PositionChangedEvent;
        bool m_NotificationsEnabled = true;
        bool m_LayoutEnabled = false;
        bool m_Displayed = true;
        bool m_DisplayChanged = false;
        bool m_ScaleChanged = false;
        double m_Scale = 1.0;
        bool m_WidthFixed = false;
        bool m_HeightFixed = false;
        Core::C2DSize m_MaxSize{-1, -1};
        Core::C2DSize m_MinSize{-1, -1};
    };
} // namespace Pellam::Layout
