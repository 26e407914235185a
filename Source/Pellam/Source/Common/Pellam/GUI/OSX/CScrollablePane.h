#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/OSX/CWidget.h"

namespace Pellam::GUI::Widgets
{
    // A document widget shown in a scroll view whose clip view is flipped, so that the document starts at its top
    // left; scrollers on demand, hidden while the document fits. Settings made before the scroll view exists are
    // applied when it is made. The widget's native targets stay in place, so that the wheel reaches the scroll
    // view. Interface thread only.
    class CScrollablePane : public CWidget, public CKeyboardTarget
    {
    public:
        // Line scrolls of 1 point, no document.
        CScrollablePane();
        // The document goes with the pane when owned.
        ~CScrollablePane() override;

        bool CreateNative(IWidget& parent) override;

        // ownership 1: the pane deletes the widget when it is replaced or with the pane. A previous owned widget
        // other than the new one is deleted. Shown at once when the scroll view exists; null shows none.
        void SetDocumentWidget(IWidget* widget, int ownership);
        IWidget* GetDocumentWidget() const { return m_DocumentWidget.Get(); }
        // Ask the scroll view; false before it exists.
        void SetHasVerticalScroller(bool has);
        void SetHasHorizontalScroller(bool has);
        bool HasVerticalScroller() const;
        bool HasHorizontalScroller() const;
        // Points per line of the wheel.
        void SetVerticalLineScroll(int points);
        void SetHorizontalLineScroll(int points);

    private:
        int m_HorizontalLineScroll = 1;
        int m_VerticalLineScroll = 1;
        Core::TOwnership<IWidget> m_DocumentWidget;
    };
} // namespace Pellam::GUI::Widgets
