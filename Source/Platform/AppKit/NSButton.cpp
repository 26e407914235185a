/*
 * Implements push buttons, on/off buttons and check boxes through run-time methods that
 * CButtonAccess registers for the class. A press only marks the button; a release inside its
 * bounds sends performClick:, which updates the state and hands the action to the application. The
 * C++ performClick() and the button's cell send the same message, so an override in a run-time
 * subclass sees those clicks too. The button and its cell point at each other, but only the button
 * holds a reference, and it cuts the link when it goes.
 */
#include "Platform/AppKit/NSButton.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/ControlsPainting.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/NSMenu.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        // What the presenter paints.
        constexpr CGFloat kBezelGrey = 0.93f;
        constexpr CGFloat kSquareBezelGrey = 0.86f;
        constexpr CGFloat kPressedGrey = 0.7f;
        constexpr CGFloat kBorderGrey = 0.45f;
        constexpr CGFloat kBoxSize = 14;
        // Left free on each side of a check box's mark: 14 - 2 * 3 gives a mark 8 points wide.
        constexpr CGFloat kMarkInset = 3;
        // A check box's title starts this far right of its box.
        constexpr CGFloat kBoxTitleGap = 4;
        constexpr double kTitleGrey = 0;
        constexpr double kDisabledTitleGrey = 0.55;

        void FillRect(CoreGraphics::CGContextRef context, NSRect rect, CGFloat grey)
        {
            CoreGraphics::CGContextSetRGBFillColor(context, grey, grey, grey, 1);
            CoreGraphics::CGContextFillRect(
                context, CoreGraphics::CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
        }

        // A border one point wide around a filled inside.
        void FillFramedRect(CoreGraphics::CGContextRef context, NSRect rect, CGFloat grey)
        {
            // The border is the whole rectangle in border grey with the inside painted over it, so
            // the order of the fills matters. A 20 by 10 rectangle gets an 18 by 8 inside; one at
            // most 2 points wide or high stays border grey, which keeps the inside from a zero or
            // negative size.
            FillRect(context, rect, kBorderGrey);
            if (rect.size.width > 2 && rect.size.height > 2)
                FillRect(context,
                         NSMakeRect(rect.origin.x + 1, rect.origin.y + 1, rect.size.width - 2, rect.size.height - 2),
                         grey);
        }
    } // namespace

    // The run-time method bodies as static functions. It is a friend of both classes because these
    // functions work directly on their private fields and constructors.
    struct CButtonAccess
    {
        static NSButton* Self(id self) { return static_cast<NSButton*>(self); }

        static void PerformClick(id self, SEL, id)
        {
            NSButton* button = Self(self);
            if (button->isEnabled() == ObjC::NO)
                return;
            // The action can run code that lets go of the button, so this hold keeps it alive
            // until sendAction returns.
            const Detail::CRetainScope hold(button);
            // Toggled before the action goes out, so the target reads the new state. On becomes
            // off and anything else, mixed included, becomes on; a momentary button keeps its
            // state.
            if (button->m_Type == NSButtonTypePushOnPushOff || button->m_Type == NSButtonTypeSwitch)
                button->m_State =
                    button->m_State == NSControlStateValueOn ? NSControlStateValueOff : NSControlStateValueOn;
            button->setNeedsDisplay(ObjC::YES);
            // Without an action the click still toggles and redraws. A null target is passed on as
            // it is, which makes sendAction look along the key window's responder chain.
            if (button->m_Action != nullptr)
                NSApplication::sharedApplication()->sendAction(button->m_Action, button->m_Target, button);
        }

        static void MouseDown(id self, SEL, id)
        {
            Self(self)->m_Pressed = true;
            Self(self)->setNeedsDisplay(ObjC::YES);
        }

        static void MouseUp(id self, SEL, id object)
        {
            NSButton* button = Self(self);
            // Reads and clears the mark before the early return, so a release outside the button
            // still ends the pressed look, and a release without a press clicks nothing.
            const bool pressed = std::exchange(button->m_Pressed, false);
            button->setNeedsDisplay(ObjC::YES);
            const auto* event = NSObjectCast<NSEvent>(object);
            if (!pressed || event == nullptr)
                return;
            // The null view stands for the window, whose coordinates the event carries; the point
            // must be in the button's own space before it is tested against bounds().
            const NSPoint point = button->convertPointFromView(event->locationInWindow(), nullptr);
            if (Detail::PointInRect(point, button->bounds()))
                ObjC::Send<void>(button, PELLAM_SEL("performClick:"), static_cast<id>(button));
        }

        // Paints the whole button whatever part is asked for, since the rectangle argument is
        // ignored.
        static void DrawRect(id self, SEL, NSRect)
        {
            NSButton* button = Self(self);
            NSGraphicsContext* current = NSGraphicsContext::currentContext();
            CoreGraphics::CGContextRef context = current != nullptr ? current->graphicsPort() : nullptr;
            if (context == nullptr)
                return;
            const NSRect bounds = button->bounds();
            // Mixed is not off, so it is painted like on.
            const bool on = button->m_State != NSControlStateValueOff;
            if (button->m_Type == NSButtonTypeSwitch)
            {
                // At the left edge, centred in height: a button 22 points high puts the box at y =
                // 4, and one only 10 high at y = -2.
                const NSRect box = NSMakeRect(0, (bounds.size.height - kBoxSize) / 2, kBoxSize, kBoxSize);
                FillFramedRect(context, box, button->m_Pressed ? kPressedGrey : 1);
                if (on)
                    FillRect(context,
                             NSMakeRect(box.origin.x + kMarkInset, box.origin.y + kMarkInset, kBoxSize - 2 * kMarkInset,
                                        kBoxSize - 2 * kMarkInset),
                             0.15f);
                DrawTitle(button, false);
                return;
            }
            // Lit wins over the bezel style, whose only effect is the grey of the unlit face.
            const bool lit = button->m_Pressed || (button->m_Type == NSButtonTypePushOnPushOff && on);
            FillFramedRect(context, bounds,
                           lit                                            ? kPressedGrey
                           : button->m_Bezel == NSBezelStyleRegularSquare ? kSquareBezelGrey
                                                                          : kBezelGrey);
            DrawTitle(button, true);
        }

        // The title in the button's font on one line, centred in a push button, right of a check box's box; grey
        // while disabled. What does not fit is clipped by the button's bounds.
        static void DrawTitle(const NSButton* button, bool centred)
        {
            const NSSize size = button->bounds().size;
            // An offset of -1 asks for centring; a check box passes 14 + 4 = 18 so that its title
            // clears the box.
            Detail::DrawTitleLine(button, button->m_Font, button->m_Title->GetText(),
                                  NSMakeRect(0, 0, size.width, size.height), centred ? -1 : kBoxSize + kBoxTitleGap,
                                  button->isEnabled() == ObjC::NO ? kDisabledTitleGrey : kTitleGrey);
        }

        static void AddMethods(Class cls)
        {
            ObjC::AddMethod(cls, PELLAM_SEL("performClick:"), &PerformClick);
            ObjC::AddMethod(cls, PELLAM_SEL("mouseDown:"), &MouseDown);
            ObjC::AddMethod(cls, PELLAM_SEL("mouseUp:"), &MouseUp);
            ObjC::AddMethod(cls, PELLAM_SEL("drawRect:"), &DrawRect);
            ObjC::AddMethod(
                cls, PELLAM_SEL("acceptsFirstResponder"), +[](id, SEL) -> BOOL { return ObjC::YES; });
        }

        static void AddCellMethods(Class cls)
        {
            ObjC::AddMethod(
                cls, PELLAM_SEL("performClick:"), +[](id self, SEL, id sender) {
                    // Whoever keeps the cell may outlive the button; the pointer is null by then
                    // and the click does nothing.
                    NSButton* button = static_cast<NSButtonCell*>(self)->m_Button;
                    if (button != nullptr)
                        ObjC::Send<void>(button, PELLAM_SEL("performClick:"), sender);
                });
        }

        static NSButtonCell* MakeCell(NSButton* button)
        {
            NSButtonCell* cell = ObjC::NewObject<NSButtonCell>(
                NSButtonCell::ClassObject(), [](void* memory) { return new (memory) NSButtonCell(); });
            // A plain pointer back, not a reference, so button and cell do not keep each other
            // alive. The cell's own reference goes to the button.
            cell->m_Button = button;
            return cell;
        }
    };

    NSButtonCell::~NSButtonCell() = default;

    Class NSButtonCell::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSButtonCell", NSObject::ClassObject(), sizeof(NSButtonCell),
            [](void* memory) -> NSObject* { return new (memory) NSButtonCell(); }, &CButtonAccess::AddCellMethods);
        return cls;
    }

    // Both members are filled here because the other methods use them without a null check.
    NSButton::NSButton() : m_Cell(CButtonAccess::MakeCell(this)), m_Title(NSString::Create("")) {}

    NSButton::~NSButton()
    {
        // Cleared before the release, because someone else may still hold the cell and would
        // otherwise click a button that no longer exists.
        m_Cell->m_Button = nullptr;
        m_Cell->release();
        m_Title->release();
        if (m_Font != nullptr)
            CoreFoundation::CFRelease(m_Font);
    }

    Class NSButton::ClassObject()
    {
        // Registered once, on first use. The factory builds the object in memory handed to it, so
        // the size given must cover the whole C++ object.
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSButton", NSView::ClassObject(), sizeof(NSButton),
            [](void* memory) -> NSObject* { return new (memory) NSButton(); }, &CButtonAccess::AddMethods);
        return cls;
    }

    NSButton* NSButton::Create(NSRect frame, Class cls)
    {
        return static_cast<NSButton*>(
            NSObjectCast<NSButton>(NSView::Create(frame, cls != nullptr ? cls : ClassObject())));
    }

    void NSButton::setButtonType(unsigned long type)
    {
        // Any number is stored; one that is neither push-on/push-off nor switch clicks and paints
        // as a momentary button. The state is kept across the change.
        m_Type = type;
        setNeedsDisplay(ObjC::YES);
    }

    unsigned long NSButton::buttonType() const
    {
        return m_Type;
    }

    void NSButton::setBezelStyle(unsigned long style)
    {
        m_Bezel = style;
        setNeedsDisplay(ObjC::YES);
    }

    unsigned long NSButton::bezelStyle() const
    {
        return m_Bezel;
    }

    void NSButton::setAllowsMixedState(BOOL allows)
    {
        m_AllowsMixed = allows != ObjC::NO;
        // Keeps the rule that the state is mixed only while that is allowed.
        if (!m_AllowsMixed && m_State == NSControlStateValueMixed)
            m_State = NSControlStateValueOn;
    }

    BOOL NSButton::allowsMixedState() const
    {
        return m_AllowsMixed ? ObjC::YES : ObjC::NO;
    }

    void NSButton::setTitle(const NSString* title)
    {
        // Made before the old string is released, so passing the button's own title() still reads
        // live text.
        NSString* text = NSString::Create(title != nullptr ? title->GetText() : std::string());
        NSRelease(std::exchange(m_Title, text));
        setNeedsDisplay(ObjC::YES);
    }

    NSString* NSButton::title() const
    {
        return m_Title;
    }

    void NSButton::setFont(CoreText::CTFontRef font)
    {
        // Retained before the old font is released, so setting the font already held cannot drop
        // its last reference in between.
        if (font != nullptr)
            CoreFoundation::CFRetain(font);
        if (m_Font != nullptr)
            CoreFoundation::CFRelease(m_Font);
        m_Font = font;
    }

    CoreText::CTFontRef NSButton::font() const
    {
        return m_Font;
    }

    long NSButton::state() const
    {
        return m_State;
    }

    void NSButton::setState(long state)
    {
        if (state == NSControlStateValueMixed && !m_AllowsMixed)
            state = NSControlStateValueOn;
        // Leaves only off, on and mixed in the field: any other number, such as 5, is stored as
        // on.
        m_State = state == NSControlStateValueOff || state == NSControlStateValueMixed ? state : NSControlStateValueOn;
        setNeedsDisplay(ObjC::YES);
    }

    void NSButton::setAction(SEL action)
    {
        m_Action = action;
    }

    SEL NSButton::action() const
    {
        return m_Action;
    }

    void NSButton::setTarget(id target)
    {
        // Only the pointer is kept, so the target must outlive the button or be replaced before it
        // goes.
        m_Target = target;
    }

    id NSButton::target() const
    {
        return m_Target;
    }

    BOOL NSButton::isEnabled() const
    {
        return Detail::StateOf(this).m_Enabled ? ObjC::YES : ObjC::NO;
    }

    NSButtonCell* NSButton::cell() const
    {
        return m_Cell;
    }

    void NSButton::performClick(id sender)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("performClick:"), sender);
    }
} // namespace Pellam::Platform::AppKit
