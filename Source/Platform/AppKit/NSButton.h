#pragma once

#include "Platform/AppKit/NSView.h"
#include "Platform/CoreText/CTFont.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    class NSButton;

    // Button types.
    enum : unsigned long
    {
        NSButtonTypeMomentaryLight = 0,
        NSButtonTypePushOnPushOff = 1,
        NSButtonTypeSwitch = 3,
    };

    // Bezel styles.
    enum : unsigned long
    {
        NSBezelStyleRounded = 1,
        NSBezelStyleRegularSquare = 2,
    };

    // The cell of a button: what a window keeps as its default button (setDefaultButtonCell:). performClick: clicks
    // its button; nothing once the button went.
    class PELLAM_PLATFORM_API NSButtonCell final : public NSObject
    {
    public:
        static Class ClassObject();

        // Not retained; nil once the button went.
        NSButton* controlView() const { return m_Button; }

    private:
        friend struct CButtonAccess;
        friend class NSButton;

        NSButtonCell() = default;
        ~NSButtonCell() override;

        NSButton* m_Button = nullptr;
    };

    // A push button, on/off button or check box. A click (performClick:, or a press and a release inside it) toggles
    // the state of on/off buttons and check boxes, then sends the action to the target through the application's
    // sendAction:to:from:, the button as sender; a disabled button does nothing. The presenter draws its bezel (and
    // a check box's box) plainly, with its title in its font. Messages a run-time subclass may override: performClick:,
    // mouseDown:, mouseUp:, drawRect:.
    class PELLAM_PLATFORM_API NSButton : public NSView
    {
    public:
        static Class ClassObject();

        // initWithFrame: of the class (NSButton or a run-time subclass); one reference for the caller.
        static NSButton* Create(NSRect frame, Class cls = nullptr);

        void setButtonType(unsigned long type);
        unsigned long buttonType() const;
        void setBezelStyle(unsigned long style);
        unsigned long bezelStyle() const;
        void setAllowsMixedState(BOOL allows);
        BOOL allowsMixedState() const;
        // Null reads as empty.
        void setTitle(const NSString* title);
        // Never nil; not retained for the caller.
        NSString* title() const;
        // Retained; null for the system's font.
        void setFont(CoreText::CTFontRef font);
        CoreText::CTFontRef font() const;
        long state() const;
        // Without mixed states allowed, a mixed state reads as on.
        void setState(long state);
        void setAction(SEL action);
        SEL action() const;
        // Not retained.
        void setTarget(id target);
        id target() const;
        BOOL isEnabled() const;
        NSButtonCell* cell() const;
        void performClick(id sender);

    protected:
        NSButton();
        ~NSButton() override;

    private:
        friend struct CButtonAccess;

        NSButtonCell* m_Cell;
        NSString* m_Title;
        CoreText::CTFontRef m_Font = nullptr;
        unsigned long m_Type = NSButtonTypeMomentaryLight;
        unsigned long m_Bezel = NSBezelStyleRounded;
        long m_State = 0;
        SEL m_Action = nullptr;
        id m_Target = nullptr;
        bool m_AllowsMixed = false;
        bool m_Pressed = false;
    };
} // namespace Pellam::Platform::AppKit
