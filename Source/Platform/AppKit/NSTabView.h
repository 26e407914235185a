#pragma once

#include "Platform/AppKit/NSView.h"
#include "Platform/PlatformAPI.h"

#include <vector>

namespace Pellam::Platform::AppKit
{
    class NSTabView;

    // One page of a tab view: a label and the view shown while the page is selected (retained).
    class PELLAM_PLATFORM_API NSTabViewItem final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and initWithIdentifier: (the identifier is retained; nil allowed); one reference for the caller.
        static NSTabViewItem* Create(id identifier);

        id identifier() const { return m_Identifier; }
        // Null reads as empty.
        void setLabel(const NSString* label);
        // Never nil; not retained for the caller.
        NSString* label() const { return m_Label; }
        void setView(NSView* view);
        NSView* view() const { return m_View; }
        // The tab view holding the item; nil for none. Not retained.
        NSTabView* tabView() const { return m_TabView; }

    private:
        friend struct CTabViewAccess;
        friend class NSTabView;

        NSTabViewItem() = default;
        ~NSTabViewItem() override;

        id m_Identifier = nullptr;
        NSString* m_Label = nullptr;
        NSView* m_View = nullptr;
        NSTabView* m_TabView = nullptr;
    };

    // Pages with labels on a row of tabs 24 points high at the top; the selected page's view fills the rest
    // (contentRect), framed by a one-point border. A click on a label selects its page. The delegate (not retained)
    // hears tabView:didSelectTabViewItem: after every change of the selected page, made by a click or by a
    // program; removing the selected page selects the one that takes its place, or none. The first page added is
    // not selected by the tab view itself. The presenter paints tabs and labels plainly (DejaVu Sans). Messages a
    // run-time subclass may override: mouseDown:, drawRect:, setFrameSize:.
    class PELLAM_PLATFORM_API NSTabView : public NSView
    {
    public:
        static Class ClassObject();

        // initWithFrame: of the class (NSTabView or a run-time subclass); one reference for the caller.
        static NSTabView* Create(NSRect frame, Class cls = nullptr);

        static constexpr CGFloat kTabHeight = 24;

        // Retains the item; nothing for nil or an item of a tab view.
        void addTabViewItem(NSTabViewItem* item);
        // Nothing for an item of another tab view.
        void removeTabViewItem(NSTabViewItem* item);
        long numberOfTabViewItems() const;
        // nil out of range.
        NSTabViewItem* tabViewItemAtIndex(long index) const;
        // NSNotFound for an item of another tab view.
        long indexOfTabViewItem(const NSTabViewItem* item) const;
        // Nothing for an item of another tab view (or out of range).
        void selectTabViewItem(NSTabViewItem* item);
        void selectTabViewItemAtIndex(long index);
        // nil for none.
        NSTabViewItem* selectedTabViewItem() const;
        void setDelegate(id delegate);
        id delegate() const { return m_Delegate; }
        // Where the selected page shows, in the tab view's coordinates.
        NSRect contentRect() const;
        // A label's tab, in the tab view's coordinates, origin at its top left (y downwards); empty out of range.
        NSRect GetTabRectFromTop(long index) const;

    protected:
        NSTabView() = default;
        ~NSTabView() override;

    private:
        friend struct CTabViewAccess;

        std::vector<NSTabViewItem*> m_Items;
        NSTabViewItem* m_Selected = nullptr;
        id m_Delegate = nullptr;
        // Holds the selected page's view over contentRect; made with the tab view.
        NSView* m_Content = nullptr;
    };
} // namespace Pellam::Platform::AppKit
