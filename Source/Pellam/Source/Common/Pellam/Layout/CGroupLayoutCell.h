#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Layout/CBaseGroupLayoutCell.h"
#include "Pellam/Layout/ELayoutType.h"

#include <list>
#include <vector>

namespace Pellam::Layout
{
    // Rows, columns and layer stacks: children side by side, one under the other, or on top of each other. Rows
    // and columns share spare space out by flex (to children and, by the spacing flex, to the gaps), honour
    // relative sizes and explicit positions, may run backwards (flip) and may wrap into lines (reflow).
    class CGroupLayoutCell : public CBaseGroupLayoutCell
    {
    public:
        using CElementList = std::list<CLayoutElement>;

        // Width and height are the explicit size.
        CGroupLayoutCell(int width, int height, int horizontalMargin, int verticalMargin, int spacing,
                         ELayoutType type);
        CGroupLayoutCell(const Core::C2DSize& size, int horizontalMargin, int verticalMargin, int spacing,
                         ELayoutType type);
        // Deletes the owned children; borrowed ones are let go, no longer linked to the group.
        ~CGroupLayoutCell() override;

        void Clear() override;
        void UpdateVisibility() override;
        void Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition) override;
        void SetLayoutEnabled(bool enable, bool apply) override;
        bool EnableNotifications(bool enable) override;

        ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership) override;
        void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
        void SetInsertAfter(ILayoutCell* cell) override;
        ILayoutCell* GetInsertAfter() const override;

        void SetSpacing(int spacing);
        int GetSpacing() const { return m_Spacing; }
        void SetSpacingFlex(double spacingFlex);
        double GetSpacingFlex() const { return m_SpacingFlex; }
        void SetLayoutType(ELayoutType type);
        ELayoutType GetLayoutType() const { return m_LayoutType; }
        void SetReflow(bool reflow);
        bool GetReflow() const { return m_Reflow; }
        void SetFlip(bool flip);
        bool GetFlip() const { return m_Flip; }
        // The gap in use, spare space shared out to the gaps included.
        double GetEffectiveSpacing() const { return m_EffectiveSpacing; }
        int GetCount() const { return static_cast<int>(m_Elements.size()); }

        // Over the records in layout order (backward when flipped); the caller deletes it.
        Containers::IIterator<CLayoutElement>* CreateElementsIterator();

    protected:
        void ComputeContentSize(bool update) override;

    private:
        struct CAxis;

        template <class Function> void ForEachElement(Function&& function);
        template <class Function> void ForEachShown(Function&& function);

        void ComputeLineContentSize(const CAxis& axis, bool update);
        void ComputeReflowContentSize(const CAxis& axis, bool update);
        void ComputeStackContentSize(bool update);

        void ParkChildren();
        std::vector<char> SuspendChildNotifications();
        void RestoreChildNotifications(const std::vector<char>& states);
        // Sizes relative to the group; adds the children's flex to totalFlex.
        void ApplyRelativeSizes(double& totalFlex);
        // Shares the spare space out by flex.
        void ApplyFlex(double totalFlex);
        void PlaceLine(const CAxis& axis, const Core::C2DDoublePoint& position);
        void PlaceStack(const Core::C2DDoublePoint& position);
        void PlaceReflow(const CAxis& axis, const Core::C2DDoublePoint& position);

        double GetEffectiveSpacingFlex() const;

        CElementList m_Elements;
        // New records go before it.
        CElementList::iterator m_InsertPoint;
        int m_Spacing;
        double m_SpacingFlex = 0.0;
        double m_EffectiveSpacing;
        ELayoutType m_LayoutType;
        bool m_Reflow = false;
        bool m_Flip = false;
        // What an iterator's GetItem gives at the end.
        CLayoutElement m_NoElement{nullptr, CLayoutOptions(), 0};
    };
} // namespace Pellam::Layout
