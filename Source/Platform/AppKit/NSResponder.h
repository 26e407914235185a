#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    class NSEvent;

    // What takes events: views, windows and the application. A message a responder does not handle climbs its
    // next responders (a view's superview, the content view's window); a key press that none handles beeps.
    // Every handler is a message (mouseDown:, keyDown:, scrollWheel: ...), so that run-time subclasses override
    // it and send it to super to pass it on.
    class PELLAM_PLATFORM_API NSResponder : public NSObject
    {
    public:
        static Class ClassObject();

        // Not retained.
        NSResponder* nextResponder() const;
        void setNextResponder(NSResponder* responder);
        BOOL acceptsFirstResponder() const;
        BOOL becomeFirstResponder();
        BOOL resignFirstResponder();
        // YES when the responder used the key press as a shortcut.
        BOOL performKeyEquivalent(NSEvent* event);

    protected:
        NSResponder() = default;
        ~NSResponder() override;

    private:
        friend struct CResponderAccess;

        NSResponder* m_NextResponder = nullptr;
    };
} // namespace Pellam::Platform::AppKit
