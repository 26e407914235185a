/*
 * Checks who holds a native cursor and for how long, by comparing retain counts around the life of
 * the objects that wrap it. A wrapper receives one reference, is then copied, changed or detached,
 * and the count is read again. System cursors are compared with the objects of a fake system side
 * and measured from a starting count, while the test's own native object begins at exactly one.
 */
#include "Fixtures/FakeSystemSide.h"

#include "Pellam/GUI/CCursor.h"
#include "Platform/AppKit/NSObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace CursorTest
{
    using namespace Pellam;
    using namespace Pellam::Tests;
    using GUI::CCursor;
    using GUI::CCursorAdapter;
    using GUI::ICursor;

    // A native cursor of our own, so that its references can be counted: one for the test, one handed over.
    struct CNativeCursor
    {
        // The tests look just at the object's identity and retain count, so a string serves as the
        // native object. It starts with one reference, which the destructor gives back.
        CNativeCursor() : m_Object(Platform::AppKit::NSString::Create("cursor")) {}
        ~CNativeCursor() { Platform::AppKit::NSRelease(m_Object); }
        // Each call adds a reference that the receiver has to release: one call takes the count
        // from 1 to 2.
        Platform::ObjC::id Hand() const { return Platform::AppKit::NSRetain(m_Object); }
        long References() const { return m_Object->retainCount(); }
        Platform::ObjC::id m_Object;
    };

    TEST(CursorTest, SystemCursorKindsFollowTheTable)
    {
        struct CCase
        {
            int m_Kind;
            const char* m_Native;
        };
        // The arrow is also the answer for the negative kind -1, so an unknown number need not
        // lead to a null cursor.
        const CCase cases[] = {{0, "arrowCursor"},        {3, "arrowCursor"},    {8, "arrowCursor"},
                               {9, "arrowCursor"},        {11, "arrowCursor"},   {14, "arrowCursor"},
                               {-1, "arrowCursor"},       {12, "IBeamCursor"},   {1, "pointingHandCursor"},
                               {7, "resizeUpDownCursor"}, {13, "openHandCursor"}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Kind);
            const Platform::ObjC::id expected = FakeSystemSide::SystemCursorObject(c.m_Native);
            // The same arrow object comes up in seven rows, so the count is taken afresh for each
            // row and compared relatively.
            const long before = expected->retainCount();
            {
                std::unique_ptr<ICursor> cursor(GUI::CreateSystemCursor(c.m_Kind));
                ASSERT_NE(cursor, nullptr);
                EXPECT_EQ(cursor->GetNativeCursor(), expected);
                EXPECT_EQ(expected->retainCount(), before + 1);
            }
            EXPECT_EQ(expected->retainCount(), before);
        }
    }

    TEST(CursorTest, ClonesShareOneNativeCursorReleasedAfterTheLast)
    {
        for (bool cloneFirst : {true, false})
        {
            SCOPED_TRACE(cloneFirst ? "clone destroyed first" : "original destroyed first");
            CNativeCursor native;
            auto original = std::make_unique<CCursor>(native.Hand());
            std::unique_ptr<ICursor> clone(static_cast<const ICursor&>(*original).Clone());
            EXPECT_EQ(clone->GetNativeCursor(), native.m_Object);
            // Two wrappers, yet the count is 2 and not 3: one reference for the test and one that
            // both wrappers share.
            EXPECT_EQ(native.References(), 2);
            if (cloneFirst)
                clone.reset();
            else
                original.reset();
            EXPECT_EQ(native.References(), 2);
            // One of these two pointers is already empty, and resetting it again does nothing, so
            // the same lines serve both orders.
            clone.reset();
            original.reset();
            EXPECT_EQ(native.References(), 1);
        }
    }

    TEST(CursorTest, SetNativeCursorLeavesOtherCopiesAlone)
    {
        CNativeCursor first;
        CNativeCursor second;
        CCursor cursor(first.Hand());
        std::unique_ptr<ICursor> copy(cursor.Clone());
        cursor.SetNativeCursor(second.Hand());
        EXPECT_EQ(cursor.GetNativeCursor(), second.m_Object);
        EXPECT_EQ(copy->GetNativeCursor(), first.m_Object);
        // The copy keeps the shared reference to the first object alive, so replacing it in the
        // other wrapper does not lower this count.
        EXPECT_EQ(first.References(), 2);
        copy.reset();
        EXPECT_EQ(first.References(), 1);
    }

    TEST(CursorTest, DetachHandsTheReferenceOver)
    {
        CNativeCursor native;
        Platform::ObjC::id detached = nullptr;
        {
            CCursorAdapter adapter(native.Hand());
            detached = adapter.DetachNativeCursor();
            EXPECT_EQ(adapter.GetNativeCursor(), nullptr);
            // A second detach yields null, so the one reference cannot be handed out twice.
            EXPECT_EQ(adapter.DetachNativeCursor(), nullptr);
        }
        EXPECT_EQ(detached, native.m_Object);
        // The adapter is gone, but the count stays at 2: its destructor no longer releases what
        // was detached, and the test has to.
        EXPECT_EQ(native.References(), 2);
        Platform::AppKit::NSRelease(detached);
    }

    TEST(CursorTest, CursorsOfNoneAndFromFiles)
    {
        CCursor none(Platform::ObjC::id{nullptr});
        std::unique_ptr<ICursor> clone(none.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetNativeCursor(), nullptr);
        for (const char* name : {"", "cursor.png", "/no/such/file.cur"})
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(GUI::CreateCursorFromFile(name), nullptr);
        }
        // Null cannot join the list above, because a braced list in a range loop needs one element
        // type and nullptr is no const char*.
        EXPECT_EQ(GUI::CreateCursorFromFile(nullptr), nullptr);
    }
} // namespace CursorTest
