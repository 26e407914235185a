#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::GUI
{
    class IWidget;

    // Walks the child widgets of a widget: the subviews of its view that have a framework widget, in the order of
    // the subviews (back to front). With adoption, every subview is an item, a foreign one wrapped in an adapter
    // (AdoptNativeView). The subviews are read afresh at every move, and the iterator stands at the index of its
    // item, so that every child is visited once. A widget without a view has no children. Interface thread.
    class CWidgetIterator : public virtual Containers::IIterator<IWidget>
    {
    public:
        // The widget must outlive the iterator. Stands at the end until MoveToFirst or MoveToLast.
        CWidgetIterator(IWidget* widget, bool adoptForeignViews);

        bool IsAtEnd() const override { return m_Item == nullptr; }
        void MoveToEnd() override;
        void MoveToFirst() override;
        void MoveToNext() override;
        // Only while not at the end.
        const IWidget& GetItem() const override { return *m_Item; }
        IWidget& GetItem() override { return *m_Item; }
        virtual void MoveToLast();
        virtual void MoveToPrevious();

    private:
        // The first item from index on in the direction of step (1 or -1); the iterator stands there, or at the
        // end when there is none.
        void Seek(long index, long step);

        IWidget* m_Widget;
        bool m_AdoptForeignViews;
        long m_Index = -1;
        IWidget* m_Item = nullptr;
    };
} // namespace Pellam::GUI
