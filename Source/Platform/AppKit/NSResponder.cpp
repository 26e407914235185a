#include "Platform/AppKit/NSResponder.h"

#include "Platform/AppKit/AppKitPrivate.h"

#include <new>

namespace Pellam::Platform::AppKit
{
    struct CResponderAccess
    {
        static NSResponder& Of(id self) { return *static_cast<NSResponder*>(self); }

        // An event message nobody handled climbs to the next responder; at the end of the chain a key press beeps
        // and everything else is dropped.
        template <bool Beeps> static void PassOn(id self, SEL selector, id event)
        {
            NSResponder* next = Of(self).m_NextResponder;
            if (next != nullptr)
                ObjC::Send<void>(next, selector, event);
            else if constexpr (Beeps)
                NSApplication::beep();
        }

        static void AddMethods(Class cls)
        {
            static const char* const kSilent[] = {
                "mouseDown:",         "rightMouseDown:", "otherMouseDown:", "mouseUp:",
                "rightMouseUp:",      "otherMouseUp:",   "mouseDragged:",   "rightMouseDragged:",
                "otherMouseDragged:", "mouseMoved:",     "mouseEntered:",   "mouseExited:",
                "scrollWheel:",       "keyUp:",          "flagsChanged:",   "cursorUpdate:",
            };
            for (const char* name : kSilent)
                ObjC::AddMethod(cls, ObjC::sel_registerName(name), &PassOn<false>);
            ObjC::AddMethod(cls, PELLAM_SEL("keyDown:"), &PassOn<true>);
            ObjC::AddMethod(
                cls, PELLAM_SEL("nextResponder"), +[](id self, SEL) -> id { return Of(self).m_NextResponder; });
            ObjC::AddMethod(
                cls, PELLAM_SEL("setNextResponder:"),
                +[](id self, SEL, id next) { Of(self).m_NextResponder = NSObjectCast<NSResponder>(next); });
            ObjC::AddMethod(
                cls, PELLAM_SEL("acceptsFirstResponder"), +[](id, SEL) -> BOOL { return ObjC::NO; });
            ObjC::AddMethod(
                cls, PELLAM_SEL("becomeFirstResponder"), +[](id, SEL) -> BOOL { return ObjC::YES; });
            ObjC::AddMethod(
                cls, PELLAM_SEL("resignFirstResponder"), +[](id, SEL) -> BOOL { return ObjC::YES; });
            ObjC::AddMethod(
                cls, PELLAM_SEL("performKeyEquivalent:"), +[](id, SEL, id) -> BOOL { return ObjC::NO; });
        }
    };

    NSResponder::~NSResponder() = default;

    Class NSResponder::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSResponder", NSObject::ClassObject(), sizeof(NSResponder),
            [](void* memory) -> NSObject* { return new (memory) NSResponder(); }, &CResponderAccess::AddMethods);
        return cls;
    }

    NSResponder* NSResponder::nextResponder() const
    {
        return static_cast<NSResponder*>(Detail::SendMsg<id>(this, PELLAM_SEL("nextResponder")));
    }

    void NSResponder::setNextResponder(NSResponder* responder)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setNextResponder:"), static_cast<id>(responder));
    }

    BOOL NSResponder::acceptsFirstResponder() const
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("acceptsFirstResponder"));
    }

    BOOL NSResponder::becomeFirstResponder()
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("becomeFirstResponder"));
    }

    BOOL NSResponder::resignFirstResponder()
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("resignFirstResponder"));
    }

    BOOL NSResponder::performKeyEquivalent(NSEvent* event)
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("performKeyEquivalent:"), reinterpret_cast<id>(event));
    }
} // namespace Pellam::Platform::AppKit
