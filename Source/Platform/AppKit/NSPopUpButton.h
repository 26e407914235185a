#pragma once

#include "Platform/AppKit/NSMenu.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/CoreText/CTFont.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    class NSNumber;

    // A button that shows the selected item of its menu and, clicked, tracks the menu (its cell's
    // performClickWithFrame:inView:, answered from the scripted queue). A pop-up selects its first item when one is
    // added to its empty menu; empty it answers -1. The presenter draws its bezel, its arrow and the shown title
    // plainly. Messages a run-time subclass may override: performClick:, mouseDown:, drawRect:.
    class PELLAM_PLATFORM_API NSPopUpButton : public NSView
    {
    public:
        static Class ClassObject();

        // initWithFrame: of the class (NSPopUpButton or a run-time subclass); a pop-up list (not pulling down);
        // one reference for the caller.
        static NSPopUpButton* Create(NSRect frame, Class cls = nullptr);

        void setPullsDown(BOOL pullsDown);
        BOOL pullsDown() const;
        void setAutoenablesItems(BOOL autoenables);
        void setBezelStyle(unsigned long style);
        unsigned long bezelStyle() const;
        // Retained; null for the system's font.
        void setFont(CoreText::CTFontRef font);
        CoreText::CTFontRef font() const;
        // Never nil; not retained for the caller.
        NSPopUpButtonCell* cell() const;
        NSMenu* menu() const;

        long numberOfItems() const;
        void addItemWithTitle(const NSString* title);
        void removeItemAtIndex(long index);
        void removeAllItems();
        NSMenuItem* itemAtIndex(long index) const;
        // Out of range (-1 included) selects nothing.
        void selectItemAtIndex(long index);
        long indexOfSelectedItem() const;
        // An NSNumber selects the item at its index.
        void setObjectValue(const NSObject* value);
        void synchronizeTitleAndSelectedItem();
        // The selected item's title; empty for none. Autoreleased.
        NSString* titleOfSelectedItem() const;
        void performClick(id sender);

    protected:
        NSPopUpButton();
        ~NSPopUpButton() override;

    private:
        friend struct CPopUpButtonAccess;

        NSPopUpButtonCell* m_Cell;
        CoreText::CTFontRef m_Font = nullptr;
        unsigned long m_Bezel = 1;
    };
} // namespace Pellam::Platform::AppKit
