#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/Layout/CLayoutCell.h"
#include "Pellam/Layout/IGroupLayoutCell.h"

namespace Pellam::Layout
{
    // What groups and tables share: margins, explicit and automatic size, internal alignment, the content size and
    // the scale conversions between a group's units and its children's.
    class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
    {
    public:
        CBaseGroupLayoutCell(int horizontalMargin, int verticalMargin);

        void SetInternalAlign(const CInternalAlign& align) override;
        void SetInternalHAlign(Core::Align::EHAlign align) override;
        Core::Align::EHAlign GetInternalHAlign() const override;
        void SetInternalVAlign(Core::Align::EVAlign align) override;
        Core::Align::EVAlign GetInternalVAlign() const override;
        void SetAutoWidth(bool autoWidth) override;
        // Both dimensions.
        virtual void SetAutoSize(bool autoSize);
        void SetAutoHeight(bool autoHeight) override;
        void SetExplicitSize(const Core::C2DSize& size) override;
        void SetHMargin(int margin) override;
        int GetHMargin() const override { return m_HMargin; }
        void SetVMargin(int margin) override;
        int GetVMargin() const override { return m_VMargin; }

        // Measures the content when the size is dirty; automatic dimensions take it, the others the explicit size.
        void UpdateSize() override;

        bool IsAutoWidth() const { return m_AutoWidth; }
        bool IsAutoHeight() const { return m_AutoHeight; }
        Core::C2DSize GetExplicitSize() const { return m_ExplicitSize; }
        // The size the children need, margins included, as last measured.
        Core::C2DSize GetContentSize() const { return m_ContentSize; }

    protected:
        // update: measure the children again (their UpdateSize runs) rather than take their current sizes.
        virtual void ComputeContentSize(bool update) = 0;
        // One child's size in this group's units. When measuring, a dimension relative to the group counts only
        // the child's minimum.
        virtual Core::C2DSize GetElementSize(const CLayoutElement& element, bool update);

        // The child's size times its own scale; (0, 0) for no child.
        static Core::C2DSize GetScaledCellSize(const ILayoutCell* cell);
        // Sets the child's size from one in this group's units; a child without a positive scale gets (0, 0).
        static void SetScaledCellSize(ILayoutCell* cell, const Core::C2DSize& size);
        // The device position of a child placed at placed (from the inner edge of the margins), this group being
        // at origin with the given absolute scale.
        Core::C2DDoublePoint GetChildDevicePosition(const Core::C2DDoublePoint& origin, const Core::C2DPoint& placed,
                                                    double absoluteScale) const;

        // Listens to every child's options: a change relays the group out.
        Core::TCommand<CBaseGroupLayoutCell> m_RelayoutCommand;
        int m_HMargin;
        int m_VMargin;
        Core::C2DSize m_ExplicitSize;
        int m_InternalHAlign = 0;
        int m_InternalVAlign = 0;
        bool m_AutoWidth = true;
        bool m_AutoHeight = true;
        Core::C2DSize m_ContentSize;

    private:
        void OnOptionsChanged() { InvalidateLayout(); }
    };
} // namespace Pellam::Layout
