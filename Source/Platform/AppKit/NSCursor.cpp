/*
 * Keeps one current cursor for the process and a fixed set of named ones. A named cursor is made
 * on first request and kept, and the set message records its receiver as current. currentCursor()
 * reads that record and falls back to the arrow while it is empty. The test helpers read and clear
 * the same record.
 */
#include "Platform/AppKit/NSCursor.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"

#include <new>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        // Null until a cursor is set and again after ResetCursorForTests. It holds no reference;
        // the named cursors stay alive through their own statics.
        NSCursor* s_CurrentCursor = nullptr;
    } // namespace

    struct CCursorAccess
    {
        static NSCursor* Make(const char* name)
        {
            // The reference made here goes to the static in the macro below, so there is no
            // autorelease.
            NSCursor* cursor = ObjC::NewObject<NSCursor>(NSCursor::ClassObject(),
                                                         [](void* memory) { return new (memory) NSCursor(); });
            cursor->m_Name = name;
            return cursor;
        }

        static void AddMethods(Class cls)
        {
            // A run-time subclass that overrides set replaces this, and the record then changes
            // only if its version passes the message on.
            ObjC::AddMethod(
                cls, PELLAM_SEL("set"), +[](id self, SEL) { s_CurrentCursor = static_cast<NSCursor*>(self); });
        }
    };

    NSCursor::~NSCursor() = default;

    Class NSCursor::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSCursor", NSObject::ClassObject(), sizeof(NSCursor),
            [](void* memory) -> NSObject* { return new (memory) NSCursor(); }, &CCursorAccess::AddMethods);
        return cls;
    }

// Each use gets its own static, so repeated calls return the same pointer and named cursors can be
// compared by address.
#define PELLAM_NAMED_CURSOR(function, name)                                                                            \
    NSCursor* NSCursor::function()                                                                                     \
    {                                                                                                                  \
        static NSCursor* const cursor = CCursorAccess::Make(name);                                                     \
        return cursor;                                                                                                 \
    }

    PELLAM_NAMED_CURSOR(arrowCursor, "arrow")
    PELLAM_NAMED_CURSOR(pointingHandCursor, "pointingHand")
    PELLAM_NAMED_CURSOR(crosshairCursor, "crosshair")
    PELLAM_NAMED_CURSOR(resizeUpCursor, "resizeUp")
    PELLAM_NAMED_CURSOR(resizeDownCursor, "resizeDown")
    PELLAM_NAMED_CURSOR(resizeLeftCursor, "resizeLeft")
    PELLAM_NAMED_CURSOR(resizeRightCursor, "resizeRight")
    PELLAM_NAMED_CURSOR(resizeLeftRightCursor, "resizeLeftRight")
    PELLAM_NAMED_CURSOR(resizeUpDownCursor, "resizeUpDown")
    PELLAM_NAMED_CURSOR(operationNotAllowedCursor, "operationNotAllowed")
    PELLAM_NAMED_CURSOR(IBeamCursor, "IBeam")
    PELLAM_NAMED_CURSOR(openHandCursor, "openHand")
    PELLAM_NAMED_CURSOR(closedHandCursor, "closedHand")
    PELLAM_NAMED_CURSOR(disappearingItemCursor, "disappearingItem")
#undef PELLAM_NAMED_CURSOR

    NSCursor* NSCursor::currentCursor()
    {
        // Makes the arrow if nobody has asked for it yet.
        return s_CurrentCursor != nullptr ? s_CurrentCursor : arrowCursor();
    }

    void NSCursor::set()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("set"));
    }

    namespace Testing
    {
        std::string GetCurrentCursorName()
        {
            // Gives "arrow" before the first set, through the fallback in currentCursor().
            return NSCursor::currentCursor()->GetName();
        }
    } // namespace Testing

    namespace Detail
    {
        void ResetCursorForTests()
        {
            // Forgets only the choice; the named cursors stay, so pointers to them remain valid
            // across tests.
            s_CurrentCursor = nullptr;
        }
    } // namespace Detail
} // namespace Pellam::Platform::AppKit
