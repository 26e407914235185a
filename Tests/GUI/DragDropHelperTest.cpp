/*
 * Drives the drag and drop helper from press to drop through simulated AppKit mouse events and
 * checks what its source, target and model object end up with. The views are Objective-C classes
 * built at run time: their methods find the C++ helper through an instance variable and pass mouse
 * and dragging messages on to it, and the helper turns to the inherited methods where it has no
 * target of its own. A drag runs from a press and a move in widget A to a logging target in
 * another widget, whose receiver rebuilds the dragged object in a second instance. The inherited
 * methods record into one process-wide log, so that log has to be emptied before a test looks at
 * it. A view's link to its helper has to be cut before the helper is destroyed, because the view's
 * methods follow it on whichever message comes next.
 */
#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/CDragDropSourceBase.h"
#include "Pellam/GUI/CDragDropTargetBase.h"
#include "Pellam/GUI/CObjectClipboardProvider.h"
#include "Pellam/GUI/CObjectClipboardReceiver.h"
#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/GUI/OSX/COSXDragDropHelper.h"
#include "Pellam/GUI/OSX/COSXNativeEvent.h"
#include "Pellam/GUI/OSX/OSXDragOperations.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/System/IClipboard.h"
#include "Pellam/System/PasteboardTypes.h"
#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/AppKit/Testing/DraggingTesting.h"
#include "Platform/RunLoop/Clock.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DragDropHelperTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using namespace Pellam;
    using namespace Pellam::GUI;
    using AppKit::NSPoint;
    using AppKit::NSRect;
    using Private::COSXDragDropHelper;

    // Provider and receiver are built with the same type and context, since both go into the
    // pasteboard name: with these values it is made from "_QuenmarAudio_-[Mixer]-Band".
    constexpr const char* kBandType = "Band";
    constexpr const char* kContext = "Mixer";

    // What a plain view of the platform does with drags: the base of the test views, so that the helper's
    // fallback to the inherited implementation shows.
    struct CBaseLog
    {
        std::vector<std::string> m_Messages;
        std::vector<unsigned int> m_Masks;
    };

    // The method implementations below are captureless lambdas turned into plain function
    // pointers, so they cannot reach the fixture and need a log with static lifetime. It survives
    // from test to test; SetUp empties it.
    CBaseLog& BaseLog()
    {
        static CBaseLog log;
        return log;
    }

    // The runtime interns selectors by name, so asking again for the same name gives the selector
    // under which the method was added.
    ObjC::SEL Sel(const char* name)
    {
        return ObjC::sel_registerName(name);
    }

    // Yields null while the variable has not been set, since the runtime zeroes the instance
    // variables of a new object, and again after CDragWidget::Destroy has cleared it. The view
    // methods therefore test the result before they use it.
    COSXDragDropHelper* HelperOf(ObjC::id self)
    {
        void* helper = nullptr;
        ObjC::object_getInstanceVariable(self, "m_Helper", &helper);
        return static_cast<COSXDragDropHelper*>(helper);
    }

    // Answers 999 when the object is not a dragging info. That differs from the mask of 55 the
    // tests look for, so a failed cast shows up as a wrong value in the log instead of a crash.
    unsigned int InfoMask(ObjC::id info)
    {
        const auto* dragging = AppKit::NSObjectCast<AppKit::NSDraggingInfo>(info);
        return dragging != nullptr ? dragging->draggingSourceOperationMask() : 999;
    }

    // The class is made once, in the initializer of a function static, because a class name can be
    // registered just once per process and each new widget asks for the class again. It has no
    // draggingUpdated: method of its own, so moves inside a view leave no entry in the log.
    ObjC::Class BaseViewClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made =
                ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), "GUIDragDropTestBaseView", 0);
            ObjC::AddMethod(
                made, Sel("draggingEntered:"), +[](ObjC::id, ObjC::SEL, ObjC::id info) -> unsigned int {
                    BaseLog().m_Messages.emplace_back("base entered");
                    BaseLog().m_Masks.push_back(InfoMask(info));
                    // Accepting here is what lets a release over the view go on to the prepare and
                    // perform messages.
                    return AppKit::NSDragOperationCopy;
                });
            ObjC::AddMethod(
                made, Sel("draggingExited:"),
                +[](ObjC::id, ObjC::SEL, ObjC::id) { BaseLog().m_Messages.emplace_back("base exited"); });
            ObjC::AddMethod(
                made, Sel("prepareForDragOperation:"), +[](ObjC::id, ObjC::SEL, ObjC::id) -> ObjC::BOOL {
                    BaseLog().m_Messages.emplace_back("base prepare");
                    return ObjC::YES;
                });
            ObjC::AddMethod(
                made, Sel("performDragOperation:"), +[](ObjC::id, ObjC::SEL, ObjC::id) -> ObjC::BOOL {
                    BaseLog().m_Messages.emplace_back("base perform");
                    // Refusing at the last step makes the session end without an operation, even
                    // though the entry and the preparation were accepted.
                    return ObjC::NO;
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // A view that calls its helper as the native widget does: the press and release around its own handling, a
    // drag its mouse target did not take, and the dragging-destination messages.
    ObjC::Class HelperViewClass()
    {
        // Built once like its superclass. The superclass has to be the logging base view, so that
        // the helper's calls to the inherited implementation end in BaseLog.
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(BaseViewClass(), "GUIDragDropTestView", 0);
            // Instance variables can be added only between allocating and registering the class
            // pair. The alignment is given as a power of two, so 3 means 8 bytes, and "^v" is the
            // runtime's encoding for a pointer to void.
            ObjC::class_addIvar(made, "m_Helper", sizeof(void*), 3, "^v");
            ObjC::AddMethod(
                made, Sel("mouseDown:"), +[](ObjC::id self, ObjC::SEL selector, ObjC::id event) {
                    if (COSXDragDropHelper* helper = HelperOf(self))
                    {
                        const Private::COSXNativeNSEvent native(self, selector, event);
                        helper->OnMouseDown(Private::COSXMouseEvent(native, true, false, false));
                    }
                });
            ObjC::AddMethod(
                made, Sel("mouseDragged:"), +[](ObjC::id self, ObjC::SEL selector, ObjC::id event) {
                    if (COSXDragDropHelper* helper = HelperOf(self))
                    {
                        const Private::COSXNativeNSEvent native(self, selector, event);
                        helper->OnMouseDrag(Private::COSXMouseEvent(native, true, false, false));
                    }
                });
            // The release needs nothing from the event: it drops the source that the press left
            // pending, so that a later drag without a press of its own starts nothing.
            ObjC::AddMethod(
                made, Sel("mouseUp:"), +[](ObjC::id self, ObjC::SEL, ObjC::id) {
                    if (COSXDragDropHelper* helper = HelperOf(self))
                        helper->ClearPendingSource();
                });
            ObjC::AddMethod(
                made, Sel("draggingEntered:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> unsigned int {
                    COSXDragDropHelper* helper = HelperOf(self);
                    // Without a helper the view answers 0, which is no drag operation, so a drag
                    // over a widget already destroyed is refused.
                    return helper != nullptr ? static_cast<unsigned int>(helper->DraggingEntered(info)) : 0;
                });
            ObjC::AddMethod(
                made, Sel("draggingUpdated:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> unsigned int {
                    COSXDragDropHelper* helper = HelperOf(self);
                    return helper != nullptr ? static_cast<unsigned int>(helper->DraggingUpdated(info)) : 0;
                });
            ObjC::AddMethod(
                made, Sel("draggingExited:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) {
                    if (COSXDragDropHelper* helper = HelperOf(self))
                        helper->DraggingExited(info);
                });
            ObjC::AddMethod(
                made, Sel("prepareForDragOperation:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> ObjC::BOOL {
                    COSXDragDropHelper* helper = HelperOf(self);
                    return helper != nullptr && helper->PrepareForDragOperation(info) ? ObjC::YES : ObjC::NO;
                });
            ObjC::AddMethod(
                made, Sel("performDragOperation:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> ObjC::BOOL {
                    COSXDragDropHelper* helper = HelperOf(self);
                    return helper != nullptr && helper->PerformDragOperation(info) ? ObjC::YES : ObjC::NO;
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // A model object as skins drag them.
    class CModelObject : public Serialization::ISerialize, public Serialization::IDeSerialize
    {
    public:
        CModelObject() = default;
        CModelObject(std::string name, std::int32_t value) : m_Name(std::move(name)), m_Value(value) {}

        // The names and their types have to match those in DeSerializeFrom. A failed write of the
        // name skips the value and is reported as false.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteString("name", m_Name.c_str()) && stream.WriteInt32("value", m_Value);
        }

        // Reads both values into locals and assigns the members only once both reads have
        // succeeded. A stream lacking either one leaves the object as it was, and this is why
        // tests can take an empty m_Name in the copy as proof that nothing arrived.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            char* name = nullptr;
            std::int32_t value = 0;
            // The string comes back as an array the caller has to free. Wrapping it at once
            // releases it on the early return below as well.
            const std::unique_ptr<char[]> owned(stream.ReadString("name", name) ? name : nullptr);
            if (owned == nullptr || !stream.ReadInt32("value", value))
                return false;
            m_Name = owned.get();
            m_Value = value;
            return true;
        }

        std::string m_Name;
        std::int32_t m_Value = 0;
    };

    // Text written on demand, counted.
    class CTextProvider : public IClipboardDataProvider
    {
    public:
        explicit CTextProvider(std::string type) : m_Type(std::move(type)) {}

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
        {
            return new CTypeNamesIterator({Core::CCharString(m_Type.c_str())});
        }

        // Records the requested type before it supplies the data, so m_Written shows when and how
        // often the pasteboard really asked. For "public.utf8-plain-text" the data are "text for
        // public.utf8-plain-text", passed with their length and without a terminating zero.
        bool WriteData(System::IClipboard& clipboard, const char* type) override
        {
            m_Written.emplace_back(type != nullptr ? type : "(null)");
            const std::string text = "text for " + m_Written.back();
            return clipboard.SetData(text.data(), static_cast<int>(text.size()), type);
        }

        std::string m_Type;
        std::vector<std::string> m_Written;
    };

    // A target that takes drops only in its rectangle (widget coordinates) and keeps what it was told.
    class CLoggingTarget : public CDragDropTargetBase
    {
    public:
        // The default area is far larger than any widget here, so a target made without a
        // rectangle takes drops all over its widget.
        explicit CLoggingTarget(Core::C2DRectangle area = Core::C2DRectangle(0, 0, 10000, 10000)) : m_Area(area) {}

        // Narrows the base class's answer, which must also be true. Left and top edges belong to
        // the area, right and bottom edges do not: with an origin of 100 and a width of 100, x =
        // 100 and x = 199 hit while x = 200 misses.
        bool HitTest(const Core::C2DPoint& point) const override
        {
            const Core::C2DPoint& at = m_Area.origin;
            return CDragDropTargetBase::HitTest(point) && point.x >= at.x && point.y >= at.y &&
                   point.x < at.x + m_Area.size.width && point.y < at.y + m_Area.size.height;
        }

        // Like the other overrides, this logs first and then leaves the decision to the base
        // class, so a call the base refuses still appears in m_Calls.
        DragDropOperation DragEnter(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed) override
        {
            Note("enter", event, allowed);
            return CDragDropTargetBase::DragEnter(clipboard, event, allowed);
        }
        DragDropOperation DragOver(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed) override
        {
            Note("over", event, allowed);
            return CDragDropTargetBase::DragOver(clipboard, event, allowed);
        }
        void DragLeave() override
        {
            m_Calls.emplace_back("leave");
            CDragDropTargetBase::DragLeave();
        }
        DragDropOperation PrepareDrop(const System::IClipboard& clipboard, const IMouseEvent& event,
                                      int allowed) override
        {
            Note("prepare", event, allowed);
            return CDragDropTargetBase::PrepareDrop(clipboard, event, allowed);
        }
        DragDropOperation Drop(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed) override
        {
            Note("drop", event, allowed);
            // Kept because the result otherwise goes back to the helper alone. It stays at
            // kDragDropNone when the drop call is never reached, so tests read it together with
            // m_Calls or the copied object.
            m_Dropped = CDragDropTargetBase::Drop(clipboard, event, allowed);
            return m_Dropped;
        }

        Core::C2DRectangle m_Area;
        // One entry per call, including "leave". The three vectors after it grow only in Note, so
        // once a leave has been logged their indexes no longer match those of m_Calls.
        std::vector<std::string> m_Calls;
        std::vector<Core::C2DPoint> m_Positions;
        std::vector<int> m_Allowed;
        // Per call, the modifier keys 0..3 the event reports, as bits.
        std::vector<int> m_Keys;
        DragDropOperation m_Dropped = kDragDropNone;

    private:
        void Note(const char* call, const IMouseEvent& event, int allowed)
        {
            m_Calls.emplace_back(call);
            m_Positions.push_back(event.GetPosition());
            m_Allowed.push_back(allowed);
            int keys = 0;
            // Keys 0 to 4 are asked in turn and key k sets bit 1 << k: key 0 alone gives 1, key 2
            // gives 4 and key 3 gives 8. These are the numbers in the table of the modifier key
            // test.
            for (int key = 0; key < 5; ++key)
                keys |= event.IsModifierKeyDown(key) ? 1 << key : 0;
            m_Keys.push_back(keys);
        }
    };

    // Counts how often it runs.
    struct CCounter : Core::ICommand
    {
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // One widget as far as drag and drop goes: a view of the helper class and the helper, which it owns.
    struct CDragWidget
    {
        // The view exists before the helper, as the members are declared in that order. The
        // instance variable is set before the view joins the window, so messages arriving from
        // then on find the helper, and SetNativeView gives the helper the view on which it
        // registers dragged types.
        CDragWidget(AppKit::NSView* parent, NSRect frame)
            : m_View(AppKit::NSView::Create(frame, HelperViewClass())), m_Helper(std::make_unique<COSXDragDropHelper>())
        {
            ObjC::object_setInstanceVariable(m_View, "m_Helper", m_Helper.get());
            parent->addSubview(m_View);
            m_Helper->SetNativeView(m_View);
        }
        ~CDragWidget() { Destroy(); }
        CDragWidget(const CDragWidget&) = delete;
        CDragWidget& operator=(const CDragWidget&) = delete;

        // As the widget's destruction does: the view forgets the widget and goes; the helper goes.
        void Destroy()
        {
            if (m_View == nullptr)
                return;
            // Cut first, so that a message reaching the view during or after the steps below finds
            // no helper instead of a destroyed one.
            ObjC::object_setInstanceVariable(m_View, "m_Helper", nullptr);
            // The helper lets go of the view while the view is still alive.
            m_Helper->SetNativeView(nullptr);
            m_View->removeFromSuperview();
            // Gives back the reference that came from Create. The one held by the superview went
            // with removeFromSuperview.
            m_View->release();
            m_View = nullptr;
            m_Helper.reset();
        }

        // Returns the names in the order the view lists them.
        std::vector<std::string> Registered() const
        {
            std::vector<std::string> types;
            const AppKit::NSArray* array = m_View->registeredDraggedTypes();
            for (std::size_t index = 0; index < array->count(); ++index)
                types.push_back(static_cast<AppKit::NSString*>(array->objectAtIndex(index))->GetText());
            return types;
        }

        AppKit::NSView* m_View;
        std::unique_ptr<COSXDragDropHelper> m_Helper;
    };

    // The string belongs to this function, so its text is copied out before the release.
    std::string NativeName(const char* type)
    {
        AppKit::NSString* name = System::MakePasteboardType(type);
        const std::string text = name->GetText();
        AppKit::NSRelease(name);
        return text;
    }

    // A window of two widgets side by side, 200 wide each: A (the source) and B; a second window with widget C.
    class DragDropHelperTest : public ::testing::Test
    {
    protected:
        // Leaves A with a drag source offering the model object and the text, while B and C have
        // neither source nor target. m_Target gets its receiver here but joins no helper: each
        // test that uses it adds it to the widget it wants to drop on.
        void SetUp() override
        {
            Testing::Reset();
            BaseLog() = CBaseLog();
            m_Window = MakeWindow(AppKit::NSMakeRect(100, 300, 400, 200));
            m_Other = MakeWindow(AppKit::NSMakeRect(700, 300, 200, 200));
            m_A = std::make_unique<CDragWidget>(m_Window->contentView(), AppKit::NSMakeRect(0, 0, 200, 200));
            m_B = std::make_unique<CDragWidget>(m_Window->contentView(), AppKit::NSMakeRect(200, 0, 200, 200));
            m_C = std::make_unique<CDragWidget>(m_Other->contentView(), AppKit::NSMakeRect(0, 0, 200, 200));
            // MakeWindow has already ordered both windows to the front, the other one last. This
            // makes the window with A and B the key window again.
            m_Window->makeKeyAndOrderFront(nullptr);

            m_Source.AddDataProvider(m_ObjectProvider);
            m_Source.AddDataProvider(m_Text);
            // The command runs when a drag ends as a move, so m_Moves counts the moves that were
            // reported back to the source.
            m_Source.AddMoveCommand(&m_Moves);
            m_A->m_Helper->AddDragSource(&m_Source);
            m_Target.AddReceiver(&m_Receiver, kDragDropCopy | kDragDropMove);
        }

        // The widgets go while their windows still exist, so each view can leave its superview.
        // Resetting them here also ends the helpers ahead of the fixture's source and target,
        // which are declared after the widgets and would otherwise be destroyed before them.
        void TearDown() override
        {
            Testing::Reset();
            m_A.reset();
            m_B.reset();
            m_C.reset();
            for (AppKit::NSWindow* window : {m_Window, m_Other})
            {
                window->close();
                window->release();
            }
            Testing::Reset();
        }

        static AppKit::NSWindow* MakeWindow(NSRect frame)
        {
            AppKit::NSWindow* window = AppKit::NSWindow::Create(frame, 1);
            // A window made in code is by default released when it closes. Turning that off leaves
            // the reference with the fixture, whose TearDown closes the window and then releases
            // it.
            window->setReleasedWhenClosed(ObjC::NO);
            window->makeKeyAndOrderFront(nullptr);
            return window;
        }

        // Press in A at (50, 50) and drag far enough.
        void StartDrag(unsigned long flags = 0)
        {
            Testing::MouseDown(m_Window, NSPoint{50, 50}, 0, flags);
            Testing::MouseMove(m_Window, NSPoint{60, 50}, flags);
        }

        // Declared first, so the clock is there before anything else in the fixture and outlasts
        // it.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        // Takes the objects that tests autorelease, such as the type arrays. It is destroyed after
        // the members declared below it.
        OSXGUIUtils::CAutoreleasePool m_Pool;
        AppKit::NSWindow* m_Window = nullptr;
        AppKit::NSWindow* m_Other = nullptr;
        std::unique_ptr<CDragWidget> m_A;
        std::unique_ptr<CDragWidget> m_B;
        std::unique_ptr<CDragWidget> m_C;

        // Declared before the provider, whose constructor takes it. The same order holds for
        // m_Copy and m_Receiver.
        CModelObject m_Original{"Band 2", 42};
        CObjectClipboardProvider m_ObjectProvider{m_Original, kBandType, kContext};
        CTextProvider m_Text{"public.utf8-plain-text"};
        CCounter m_Moves;
        CDragDropSourceBase m_Source;
        // Starts with an empty name and 0. A completed drop turns it into "Band 2" and 42; a drag
        // that came to nothing leaves the name empty.
        CModelObject m_Copy;
        CObjectClipboardReceiver m_Receiver{m_Copy, kBandType, kContext};
        CLoggingTarget m_Target;
    };

    // Compares four tables. The two directions are not inverses of each other, and an answer or an
    // end result is one operation, unlike the masks, which combine several.
    TEST(DragOperationConversionsTest, EachWay)
    {
        // Copy gives 1, link gives 2, and move gives 48, which is move (16) and delete (32)
        // together. Combinations add up, 3 giving 1 + 48 = 49, but the full set 7 gives 55 and not
        // 51, because it also offers the generic operation, 4.
        const std::pair<int, unsigned long> sourceMasks[] = {{0, 0},  {1, 1}, {2, 48}, {4, 2},
                                                             {3, 49}, {5, 3}, {6, 50}, {7, 55}};
        for (const auto& [allowed, mask] : sourceMasks)
            EXPECT_EQ(OSXGUIUtils::ToNativeSourceMask(allowed), mask) << allowed;
        // Either of the bits 16 and 32 is enough for a move. The generic bit alone offers all
        // three operations, so 4 becomes 7, while 8 has no counterpart and becomes 0.
        const std::pair<unsigned long, int> offered[] = {{0, 0},  {1, 1},  {2, 4}, {4, 7}, {16, 2},
                                                         {32, 2}, {48, 2}, {3, 5}, {8, 0}, {55, 7}};
        for (const auto& [mask, allowed] : offered)
            EXPECT_EQ(OSXGUIUtils::FromNativeSourceMask(mask), allowed) << mask;
        // An answer names exactly one operation, so a move is 16 here and not 48. Combinations
        // such as 3 and the invalid -1 become 0, a refusal.
        const std::pair<int, unsigned long> answers[] = {{0, 0}, {1, 1}, {2, 16}, {3, 0},
                                                         {4, 2}, {5, 0}, {7, 0},  {-1, 0}};
        for (const auto& [operation, answer] : answers)
            EXPECT_EQ(OSXGUIUtils::ToNativeDragAnswer(operation), answer) << operation;
        // A delete (32) counts as a move, since the source has to give up its data in both cases.
        // The value is matched whole, not bit by bit: 48 contains both of these bits and still
        // ends as none.
        const std::pair<unsigned long, DragDropOperation> ends[] = {
            {0, kDragDropNone},  {1, kDragDropCopy}, {2, kDragDropLink},  {16, kDragDropMove},
            {32, kDragDropMove}, {4, kDragDropNone}, {48, kDragDropNone}, {8, kDragDropNone}};
        for (const auto& [operation, ended] : ends)
            EXPECT_EQ(OSXGUIUtils::FromNativeEndOperation(operation), ended) << operation;
    }

    // Objective-C class names are shared by the whole process, so a fixed name alone would collide
    // if two modules containing this code were loaded together.
    TEST(DragDropClassesTest, TheSessionObjectsClassesCarryTheModuleSuffix)
    {
        const ObjC::Class source = OSXGUIUtils::GetDraggingSourceClass();
        const ObjC::Class provider = OSXGUIUtils::GetDataProviderClass();
        ASSERT_NE(source, nullptr);
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(std::string(ObjC::class_getName(source)),
                  std::string("ObjCDraggingSourceClass") + OSXGUIUtils::GetUniqueClassSuffix());
        EXPECT_EQ(std::string(ObjC::class_getName(provider)),
                  std::string("ObjCDataProviderClass") + OSXGUIUtils::GetUniqueClassSuffix());
        EXPECT_TRUE(ObjC::class_conformsToProtocol(source, ObjC::objc_getProtocol("NSDraggingSource")));
        EXPECT_TRUE(ObjC::class_conformsToProtocol(provider, ObjC::objc_getProtocol("NSPasteboardItemDataProvider")));
        // Asking again has to return the class already registered, as the name cannot be
        // registered a second time.
        EXPECT_EQ(OSXGUIUtils::GetDraggingSourceClass(), source);
        // An object that never got a mask answers 0 and goes without one.
        ObjC::id object = ObjC::class_createInstance(source, 0);
        EXPECT_EQ(ObjC::Send<unsigned int>(object, Sel("draggingSession:sourceOperationMaskForDraggingContext:"),
                                           static_cast<ObjC::id>(nullptr), 0),
                  0u);
        // The modifier keys are left to AppKit, which narrows the source's mask by them; the
        // modifier key test depends on this.
        EXPECT_EQ(ObjC::Send<ObjC::BOOL>(object, Sel("ignoreModifierKeysForDraggingSession:"),
                                         static_cast<ObjC::id>(nullptr)),
                  ObjC::NO);
        AppKit::NSRelease(object);
    }

    TEST_F(DragDropHelperTest, ADragStartsOnlyBeyondTwoPixels)
    {
        struct Case
        {
            NSPoint to;
            bool begins;
        };
        // From the press at (10, 10), a distance of 2 along an axis is not enough and 3 is. The
        // axes are judged separately: (12, 12) lies about 2.8 pixels away in a straight line and
        // still begins nothing. Movement to the left and upwards counts as well.
        const Case cases[] = {
            {{12, 12}, false}, {{8, 8}, false}, {{13, 10}, true}, {{10, 13}, true}, {{7, 10}, true}, {{10, 7}, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.to.x << ", " << c.to.y);
            Testing::MouseDown(m_Window, NSPoint{10, 10});
            Testing::MouseMove(m_Window, c.to);
            EXPECT_EQ(Testing::IsDragging(), c.begins);
            EXPECT_EQ(m_Source.IsDragging(), c.begins);
            // Either way of finishing leaves the source idle and no press pending, so the next
            // case starts afresh.
            if (Testing::IsDragging())
                Testing::DropOutside(AppKit::NSDragOperationNone);
            else
                Testing::MouseUp(m_Window, c.to);
            EXPECT_FALSE(m_Source.IsDragging());
        }
    }

    TEST_F(DragDropHelperTest, NoDragWithoutASourceUnderThePressOrAfterTheRelease)
    {
        // A source that takes no drags at this point.
        m_Source.SetEnabled(false);
        // In the three parts of this test a release follows the expectation, so a press cannot
        // carry over into the next part and start a drag there.
        StartDrag();
        EXPECT_FALSE(Testing::IsDragging());
        Testing::MouseUp(m_Window, NSPoint{60, 50});
        // Enabled again so that the next part fails to start a drag for its own reason, the
        // missing source in B.
        m_Source.SetEnabled(true);
        // Pressed in B, which has no source.
        Testing::MouseDown(m_Window, NSPoint{250, 50});
        Testing::MouseMove(m_Window, NSPoint{280, 50});
        EXPECT_FALSE(Testing::IsDragging());
        Testing::MouseUp(m_Window, NSPoint{280, 50});
        // A source that allows nothing.
        m_Source.SetAllowedOperations(0);
        // The press does find an enabled source this time, but its allowed operations give a
        // native mask of 0, so there would be nothing to offer.
        StartDrag();
        EXPECT_FALSE(Testing::IsDragging());
        Testing::MouseUp(m_Window, NSPoint{60, 50});
    }

    // Two targets share the band type and one takes text, so the list shows whether a type is
    // registered once for several targets and withdrawn with the last of them.
    TEST_F(DragDropHelperTest, TypesAreRegisteredAsTargetsComeAndGo)
    {
        CTextProvider text("public.utf8-plain-text");
        CLoggingTarget shared1;
        CLoggingTarget shared2;
        CLoggingTarget textOnly;
        CObjectClipboardReceiver band(m_Copy, kBandType, kContext);
        CTextProvider unused("x");
        struct CTextReceiver : IClipboardDataReceiver
        {
            Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
            {
                return new CTypeNamesIterator({Core::CCharString("public.utf8-plain-text")});
            }
            bool CanRead(const System::IClipboard&) const override { return true; }
            bool ReadData(const System::IClipboard&) override { return true; }
        } textReceiver;
        shared1.AddReceiver(&band, 1);
        shared2.AddReceiver(&band, 1);
        textOnly.AddReceiver(&textReceiver, 1);

        // Before the view exists nothing is registered; the view gets every target's types.
        COSXDragDropHelper helper;
        AppKit::NSView* view = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 10, 10));
        helper.AddDropTarget(&shared1);
        EXPECT_EQ(view->registeredDraggedTypes()->count(), 0u);
        helper.SetNativeView(view);
        const std::string bandName = NativeName("_QuenmarAudio_-[Mixer]-Band");
        const std::string textName = "public.utf8-plain-text";
        const auto registered = [&] {
            std::vector<std::string> types;
            const AppKit::NSArray* array = view->registeredDraggedTypes();
            for (std::size_t index = 0; index < array->count(); ++index)
                types.push_back(static_cast<AppKit::NSString*>(array->objectAtIndex(index))->GetText());
            return types;
        };
        EXPECT_EQ(registered(), std::vector<std::string>{bandName});
        helper.AddDropTarget(&shared2);
        helper.AddDropTarget(&textOnly);
        // The second target for the band type adds no second entry.
        EXPECT_EQ(registered(), (std::vector<std::string>{bandName, textName}));
        // Someone else's registration stays through the helper's withdrawals.
        AppKit::NSString* foreign = AppKit::NSString::Create("com.example.foreign");
        view->registerForDraggedTypes(static_cast<AppKit::NSArray*>(AppKit::NSArray::Create({foreign})->autorelease()));
        // The array keeps its own reference to the string, so this one can go.
        AppKit::NSRelease(foreign);

        EXPECT_TRUE(helper.RemoveDropTarget(&shared1));
        // Removing shared1 takes its type off the list, leaving text and foreign, and the type is
        // then registered again for shared2. That is why the band name moves from the front to the
        // end; the order in this expectation is significant.
        EXPECT_EQ(registered(), (std::vector<std::string>{textName, "com.example.foreign", bandName}))
            << "a shared type stays while a target takes it";
        EXPECT_TRUE(helper.RemoveDropTarget(&shared2));
        EXPECT_EQ(registered(), (std::vector<std::string>{textName, "com.example.foreign"}));
        // A target that is no longer known is reported as false and leaves the list untouched.
        EXPECT_FALSE(helper.RemoveDropTarget(&shared2));
        EXPECT_TRUE(helper.RemoveDropTarget(&textOnly));
        EXPECT_EQ(registered(), std::vector<std::string>{"com.example.foreign"});
        // The view is taken from the helper before its reference is given back, so the helper does
        // not keep a pointer to a view that is gone.
        helper.SetNativeView(nullptr);
        view->release();
    }

    TEST_F(DragDropHelperTest, AModelObjectDraggedToAnotherWindowIsReCreatedThere)
    {
        m_C->m_Helper->AddDropTarget(&m_Target);
        StartDrag();
        ASSERT_TRUE(Testing::IsDragging());
        EXPECT_TRUE(m_Source.IsDragging());
        Testing::MouseMove(m_Other, NSPoint{30, 40});
        // A second move inside the same view produces the "over" call; the first one gave "enter".
        Testing::MouseMove(m_Other, NSPoint{35, 40});
        EXPECT_TRUE(m_Target.IsDragOver());
        // The source allows copy and move and the receiver takes both; with no key held the target
        // settles on the move.
        EXPECT_EQ(m_Target.GetOperation(), kDragDropMove);
        Testing::MouseUp(m_Other, NSPoint{35, 40});

        EXPECT_EQ(m_Target.m_Calls, (std::vector<std::string>{"enter", "over", "prepare", "drop"}));
        EXPECT_EQ(m_Target.m_Positions.front(), Core::C2DPoint(30, 40)) << "in the widget's top-left coordinates";
        EXPECT_EQ(m_Target.m_Allowed.front(), kDragDropCopy | kDragDropMove);
        EXPECT_EQ(m_Target.m_Dropped, kDragDropMove);
        EXPECT_EQ(m_Copy.m_Name, "Band 2");
        EXPECT_EQ(m_Copy.m_Value, 42);
        // Both types were on offer, but the target read only the band type, so the text provider
        // was never asked to write.
        EXPECT_TRUE(m_Text.m_Written.empty()) << "the text was never read";
        // The move went back to the source, which ran its move command.
        EXPECT_FALSE(m_Source.IsDragging());
        EXPECT_EQ(m_Moves.m_Count, 1);
        EXPECT_FALSE(m_Target.IsDragOver());
        EXPECT_FALSE(Testing::IsDragging());
    }

    TEST_F(DragDropHelperTest, ModifierKeysChooseTheOperation)
    {
        using AppKit::NSEventModifierFlagCommand;
        using AppKit::NSEventModifierFlagControl;
        using AppKit::NSEventModifierFlagOption;
        struct Case
        {
            const char* name;
            int allowed;
            unsigned long flags;
            int keys;
            DragDropOperation dropped;
            int moves;
        };
        // AppKit narrows the source's mask by the key held. Copy and move offer 49: Option leaves
        // 1, a copy, and Control leaves 49 & 2 = 0, nothing. With all three the mask is 55:
        // Control leaves 2, a link, which the receiver does not take, and Command leaves the
        // generic 4, which offers everything and so ends as a move. The key bits follow what
        // remains too, so Control reads as 8 when a link is allowed and as 0 when it is not.
        const Case cases[] = {
            {"copy and move, no key: move", 3, 0, 0, kDragDropMove, 1},
            {"copy and move, Alt: copy", 3, NSEventModifierFlagOption, 1, kDragDropCopy, 0},
            {"copy and move, Control: nothing offered", 3, NSEventModifierFlagControl, 0, kDragDropNone, 0},
            {"all three, Control: link", 7, NSEventModifierFlagControl, 8, kDragDropNone, 0},
            {"all three, Command: move", 7, NSEventModifierFlagCommand, 4, kDragDropMove, 1},
            {"copy only, Alt: copy", 1, NSEventModifierFlagOption, 1, kDragDropCopy, 0},
        };
        m_B->m_Helper->AddDropTarget(&m_Target);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The fixture is shared by the cases, so the results of the previous one are cleared
            // first. m_Dropped in particular would keep its old value if no drop came.
            m_Moves.m_Count = 0;
            m_Target.m_Calls.clear();
            m_Target.m_Keys.clear();
            m_Target.m_Dropped = kDragDropNone;
            m_Source.SetAllowedOperations(c.allowed);
            StartDrag(c.flags);
            ASSERT_TRUE(Testing::IsDragging());
            Testing::MouseMove(m_Window, NSPoint{250, 50}, c.flags);
            Testing::MouseUp(m_Window, NSPoint{250, 50}, 0, c.flags);
            // Stops the test before front() is called on an empty vector. The target is entered
            // even when the key leaves nothing to offer.
            ASSERT_FALSE(m_Target.m_Keys.empty());
            EXPECT_EQ(m_Target.m_Keys.front(), c.keys);
            EXPECT_EQ(m_Target.m_Dropped, c.dropped);
            EXPECT_EQ(m_Moves.m_Count, c.moves);
            EXPECT_FALSE(m_Source.IsDragging());
        }
    }

    TEST_F(DragDropHelperTest, TheSourceOffersItsMaskAndADeleteReportsAMove)
    {
        // No target in B, whose view takes text for someone else: its inherited implementation answers and sees
        // the session's mask.
        AppKit::NSString* text = AppKit::NSString::Create("public.utf8-plain-text");
        // AppKit sends dragging messages only to views registered for a type on the pasteboard.
        // With no target in B's helper nobody else would register one, and the base view would
        // stay silent.
        m_B->m_View->registerForDraggedTypes(
            static_cast<AppKit::NSArray*>(AppKit::NSArray::Create({text})->autorelease()));
        AppKit::NSRelease(text);
        m_Source.SetAllowedOperations(kDragDropCopy | kDragDropMove | kDragDropLink);
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        EXPECT_EQ(BaseLog().m_Messages, std::vector<std::string>{"base entered"});
        // The full mask for three allowed operations: 1 + 2 + 4 + 16 + 32.
        EXPECT_EQ(BaseLog().m_Masks, std::vector<unsigned int>{55});
        // Ends the session with the delete operation, as a drop on the Trash would. That converts
        // to a move, so the source runs its move command although no target took part.
        Testing::DropOutside(AppKit::NSDragOperationDelete);
        EXPECT_EQ(BaseLog().m_Messages, (std::vector<std::string>{"base entered", "base exited"}));
        EXPECT_EQ(m_Moves.m_Count, 1);
        EXPECT_FALSE(m_Source.IsDragging());
    }

    TEST_F(DragDropHelperTest, WithoutATargetUnderThePointerTheInheritedImplementationAnswers)
    {
        // B's target takes drops only in its right half.
        CLoggingTarget right(Core::C2DRectangle(100, 0, 100, 200));
        right.AddReceiver(&m_Receiver, kDragDropCopy | kDragDropMove);
        // Adding the target also registers its type on B's view, without which a drag over the
        // left half would bring no messages at all.
        m_B->m_Helper->AddDropTarget(&right);
        // Released over the left half: the inherited implementation accepted at the entry, prepared and refused
        // to perform.
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        Testing::MouseUp(m_Window, NSPoint{250, 50});
        EXPECT_EQ(BaseLog().m_Messages, (std::vector<std::string>{"base entered", "base prepare", "base perform"}));
        EXPECT_TRUE(right.m_Calls.empty());
        EXPECT_EQ(m_Moves.m_Count, 0);
        EXPECT_FALSE(m_Source.IsDragging());

        // Into the right half and back: the target is entered and left, and the way out is the inherited one
        // once no target is current.
        BaseLog() = CBaseLog();
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        Testing::MouseMove(m_Window, NSPoint{350, 50});
        Testing::MouseMove(m_Window, NSPoint{250, 60});
        Testing::MouseUp(m_Window, NSPoint{250, 60});
        EXPECT_EQ(right.m_Calls, (std::vector<std::string>{"enter", "leave"}));
        // One entry and one exit, without a prepare or perform: after the way back to the left
        // half, the release is no longer treated as a drop.
        EXPECT_EQ(BaseLog().m_Messages, (std::vector<std::string>{"base entered", "base exited"}));
        EXPECT_EQ(m_Moves.m_Count, 0);
    }

    TEST_F(DragDropHelperTest, DataAreWrittenOnlyWhenRead)
    {
        CTextProvider other("public.file-url");
        m_Source.AddDataProvider(other);
        struct CTextReader : IClipboardDataReceiver
        {
            Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
            {
                return new CTypeNamesIterator({Core::CCharString("public.utf8-plain-text")});
            }
            bool CanRead(const System::IClipboard& clipboard) const override
            {
                // Asks whether the type is present without fetching its data, so hovering does not
                // make the provider write.
                return clipboard.HasType("public.utf8-plain-text");
            }
            bool ReadData(const System::IClipboard& clipboard) override
            {
                // The caller owns the buffer. This request is what makes the source's provider
                // write its text.
                const std::unique_ptr<Core::IConstBuffer> data(clipboard.GetData("public.utf8-plain-text"));
                if (data != nullptr)
                    m_Read.assign(static_cast<const char*>(data->GetData()), static_cast<std::size_t>(data->GetSize()));
                return data != nullptr;
            }
            std::string m_Read;
        } reader;
        CLoggingTarget target;
        target.AddReceiver(&reader, kDragDropCopy);
        m_B->m_Helper->AddDropTarget(&target);
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        // The target has been entered and has checked the type by now, and still nothing has been
        // written.
        EXPECT_TRUE(m_Text.m_Written.empty());
        Testing::MouseUp(m_Window, NSPoint{250, 50});
        EXPECT_EQ(reader.m_Read, "text for public.utf8-plain-text");
        EXPECT_EQ(m_Text.m_Written, std::vector<std::string>{"public.utf8-plain-text"});
        EXPECT_TRUE(other.m_Written.empty());
        // The drop itself chose among the source's operations; the session ended with the copy the target
        // answered while the drag was over it.
        EXPECT_NE(target.m_Dropped, kDragDropNone);
        EXPECT_EQ(m_Moves.m_Count, 0);
        // The provider is local to the test while m_Source lives on into TearDown, so it is
        // withdrawn before it goes out of scope.
        m_Source.RemoveDataProvider(other);
    }

    TEST_F(DragDropHelperTest, ATargetThatRefusesAtTheLastMomentIsLeft)
    {
        struct CFickleReceiver : IClipboardDataReceiver
        {
            Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
            {
                return new CTypeNamesIterator({Core::CCharString("public.utf8-plain-text")});
            }
            bool CanRead(const System::IClipboard&) const override { return m_CanRead; }
            bool ReadData(const System::IClipboard&) override { return true; }
            // Switched off between hovering and release, so that the target accepts the entry and
            // then refuses the preparation.
            bool m_CanRead = true;
        } fickle;
        CLoggingTarget target;
        target.AddReceiver(&fickle, kDragDropCopy | kDragDropMove);
        m_B->m_Helper->AddDropTarget(&target);
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        EXPECT_TRUE(target.IsDragOver());
        fickle.m_CanRead = false;
        Testing::MouseUp(m_Window, NSPoint{250, 50});
        // A refused preparation is followed by a leave in place of a drop, so the target does not
        // stay in its dragged-over state.
        EXPECT_EQ(target.m_Calls, (std::vector<std::string>{"enter", "prepare", "leave"}));
        EXPECT_FALSE(target.IsDragOver());
        EXPECT_EQ(m_Moves.m_Count, 0);
        EXPECT_FALSE(m_Source.IsDragging());
    }

    TEST_F(DragDropHelperTest, ATargetRemovedMidDragIsForgotten)
    {
        auto target = std::make_unique<CLoggingTarget>();
        target->AddReceiver(&m_Receiver, kDragDropCopy | kDragDropMove);
        m_B->m_Helper->AddDropTarget(target.get());
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        EXPECT_TRUE(target->IsDragOver());
        // The target is the helper's current one at this point. The helper has to forget it here,
        // because it is destroyed on the next line and the moves that follow still go to the same
        // view.
        EXPECT_TRUE(m_B->m_Helper->RemoveDropTarget(target.get()));
        target.reset();
        // It was B's only target, so its type goes from the view at once, in the middle of the
        // drag.
        EXPECT_TRUE(m_B->Registered().empty());
        Testing::MouseMove(m_Window, NSPoint{255, 50});
        Testing::MouseUp(m_Window, NSPoint{255, 50});
        EXPECT_EQ(m_Copy.m_Name, "");
        EXPECT_EQ(m_Moves.m_Count, 0);
        EXPECT_FALSE(m_Source.IsDragging());
    }

    TEST_F(DragDropHelperTest, ASourceRemovedMidSessionIsNeitherReadNorEnded)
    {
        auto source = std::make_unique<CDragDropSourceBase>();
        source->AddDataProvider(m_ObjectProvider);
        // Leaves the test's own source as the only one under the press; the fixture's would
        // otherwise compete for it.
        m_A->m_Helper->RemoveDragSource(&m_Source);
        m_A->m_Helper->AddDragSource(source.get());
        m_B->m_Helper->AddDropTarget(&m_Target);
        StartDrag();
        ASSERT_TRUE(Testing::IsDragging());
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        // The removal comes before the destruction, so the running session loses its link to the
        // source while the source is still valid. Both the data request and the end of the session
        // come afterwards.
        EXPECT_TRUE(m_A->m_Helper->RemoveDragSource(source.get()));
        source.reset();
        Testing::MouseUp(m_Window, NSPoint{250, 50});
        // The type was on the pasteboard but its data can no longer be had.
        EXPECT_EQ(m_Target.m_Dropped, kDragDropNone);
        EXPECT_EQ(m_Copy.m_Name, "");
        EXPECT_FALSE(Testing::IsDragging());
    }

    TEST_F(DragDropHelperTest, TheSourceWidgetDestroyedMidSession)
    {
        m_C->m_Helper->AddDropTarget(&m_Target);
        StartDrag();
        ASSERT_TRUE(Testing::IsDragging());
        Testing::MouseMove(m_Other, NSPoint{30, 40});
        // The widget goes with its view and helper; its source stays with its owner a little longer.
        m_A->Destroy();
        Testing::MouseUp(m_Other, NSPoint{30, 40});
        EXPECT_EQ(m_Target.m_Dropped, kDragDropNone) << "the data were no longer there to read";
        EXPECT_TRUE(m_Source.IsDragging()) << "nobody is left to end it";
        EXPECT_EQ(m_Moves.m_Count, 0);
    }

    TEST_F(DragDropHelperTest, TheDestinationWidgetDestroyedMidDrag)
    {
        m_B->m_Helper->AddDropTarget(&m_Target);
        StartDrag();
        Testing::MouseMove(m_Window, NSPoint{250, 50});
        EXPECT_TRUE(m_Target.IsDragOver());
        // The target is still current in the helper destroyed here, though the target object
        // itself lives on in the fixture.
        m_B->Destroy();
        Testing::MouseMove(m_Window, NSPoint{255, 50});
        Testing::MouseUp(m_Window, NSPoint{255, 50});
        EXPECT_EQ(m_Copy.m_Name, "");
        // The source's side is intact, so the session still ends properly and reports that no
        // operation took place.
        EXPECT_FALSE(m_Source.IsDragging());
        EXPECT_EQ(m_Source.GetOperation(), kDragDropNone);
    }

    // Red over its top half, blue below.
    class CTwoToneGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        void Draw(Graphics::IDrawSurface& surface) const override
        {
            // Two colours make the orientation visible: at the size of 20 by 10 used below, rows 0
            // to 4 are red and rows 5 to 9 blue, so an image drawn upside down would show blue at
            // the top.
            const Core::C2DSize size = GetSize();
            Graphics::SetSourceColor(surface, Core::CColor(255, 0, 0), 1);
            Graphics::FillRectangle(surface, Core::C2DRectangle(0, 0, size.width, size.height / 2));
            Graphics::SetSourceColor(surface, Core::CColor(0, 0, 255), 1);
            Graphics::FillRectangle(surface, Core::C2DRectangle(0, size.height / 2, size.width, size.height / 2));
        }
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double) override { return false; }
        bool IsTransparent() const override { return false; }
    };

    TEST_F(DragDropHelperTest, TheDragImageFollowsThePointerUpright)
    {
        CTwoToneGraphics image;
        image.SetSize(Core::C2DSize(20, 10));
        m_Source.SetDragImage(&image);
        // The stride is in bytes, so the row is found with a byte pointer and only then read as
        // 32-bit pixels. Each holds alpha, red, green and blue from the highest byte down, which
        // makes opaque red 0xFFFF0000 and opaque blue 0xFF0000FF.
        const auto pixel = [](cairo_surface_t* picture, int x, int y) {
            const unsigned char* row = cairo_image_surface_get_data(picture) +
                                       static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(picture);
            return reinterpret_cast<const std::uint32_t*>(row)[x];
        };
        // Taken at (60, 50) of A, whose top-left corner the image starts at; then the pointer goes to (300, 100)
        // of the window: the image's top-left corner is at (340, 450) of the screen from its top left.
        StartDrag();
        // The window begins at x = 100, so the pointer is at 400 on the screen. It holds the image
        // 60 pixels from its left edge, which puts that edge at 400 - 60 = 340.
        Testing::MouseMove(m_Window, NSPoint{300, 100});
        cairo_surface_t* picture = Testing::ComposeScreen(0);
        ASSERT_NE(picture, nullptr);
        // With the corner at (340, 450) this is pixel (1, 1) of the image, in the red half, and
        // (358, 458) is pixel (18, 8), in the blue half. The two checks after them look one pixel
        // outside the left and top edges, so they catch an image that sits too far left or too
        // high.
        EXPECT_EQ(pixel(picture, 341, 451), 0xFFFF0000u);
        EXPECT_EQ(pixel(picture, 358, 458), 0xFF0000FFu);
        EXPECT_NE(pixel(picture, 339, 451), 0xFFFF0000u);
        EXPECT_NE(pixel(picture, 341, 449), 0xFFFF0000u);
        cairo_surface_destroy(picture);
        Testing::DropOutside(AppKit::NSDragOperationNone);
        // The image is local to the test and the source outlives it, so the source gives up its
        // pointer first.
        m_Source.SetDragImage(nullptr);
    }

    TEST_F(DragDropHelperTest, APressClearedByTheReleaseStartsNothing)
    {
        Testing::MouseDown(m_Window, NSPoint{50, 50});
        Testing::MouseUp(m_Window, NSPoint{50, 50});
        // A drag reaching the helper without a press of its own finds nothing pending.
        COSXDragDropHelper& helper = *m_A->m_Helper;
        // Called directly because a simulated move would not show the return value: false means
        // that the helper did not take the drag.
        EXPECT_FALSE(helper.OnMouseDrag(Private::COSXMouseEvent(
            Private::COSXNativeNSEvent(m_A->m_View, Sel("mouseDragged:"), nullptr), true, false, false)));
        EXPECT_FALSE(Testing::IsDragging());
    }
} // namespace DragDropHelperTest
