/*
 * Drives drag and drop from press to drop with simulated mouse events, and checks what the source,
 * the destinations and the pasteboard's data provider are told. Their classes are built at run
 * time with the Objective-C runtime, and each object carries a pointer to a C++ log that records
 * its messages and supplies its answers. The fixture starts a session from the source view's first
 * drag event; the tests then move, release or drop outside and compare the logs. Mouse positions
 * are given from the window's top left, while the destinations report theirs from the bottom left.
 */
#include "AppKit/AppKitFixture.h"

#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/NSImage.h"
#include "Platform/AppKit/NSPasteboard.h"
#include "Platform/AppKit/Testing/DraggingTesting.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DraggingTest
{
    using namespace AppKitFixture;
    using AppKit::NSArray;
    using AppKit::NSDragOperation;
    using AppKit::NSPasteboard;
    using AppKit::NSString;
    using PellamTest::CRuntimeFaultCapture;

    // The provider promises both types in every drag the fixture begins, but each destination
    // registers for one of them, which decides where a drop can go.
    constexpr const char* kBandType = "com.example.band";
    constexpr const char* kTextType = "public.utf8-plain-text";

    // What a drag view got as a destination, and how it answers.
    struct CDragViewLog
    {
        std::vector<std::string> m_Messages;
        // Masks and locations get one entry per dragging message, so their indexes match each
        // other. They do not match the messages above, where mouse events are listed too.
        std::vector<NSDragOperation> m_Masks;
        std::vector<NSPoint> m_Locations;
        // Returned from both the entered and the updated message; no operation here means that the
        // view refuses the drag.
        NSDragOperation m_Answer = AppKit::NSDragOperationCopy;
        bool m_Prepare = true;
        bool m_Perform = true;
        // Runs inside the perform message, the moment at which a real destination reads the
        // pasteboard. It may be left empty.
        std::function<void(AppKit::NSDraggingInfo*)> m_OnPerform;
        std::function<void(AppKit::NSEvent*)> m_OnDrag;
        // Points to a counter of the test, which must outlive the view; null means that nobody
        // counts.
        int* m_Deallocs = nullptr;
    };

    // What the dragging source heard, and the mask it gives.
    struct CSourceLog
    {
        std::vector<std::string> m_Messages;
        NSDragOperation m_Mask = AppKit::NSDragOperationCopy | AppKit::NSDragOperationMove;
        bool m_IgnoreKeys = false;
        // Starts at a value that no test expects as a result, so a session that never reports its
        // end does not pass for one that ended with none.
        NSDragOperation m_Ended = 999;
        // One entry for each time the source was asked for its mask.
        std::vector<int> m_Contexts;
    };

    // A data provider that writes "data of " and the type, and counts.
    struct CProviderLog
    {
        std::vector<std::string> m_Asked;
        int m_Finished = 0;
    };

    // The type is the caller's word: nothing checks that the object's log is of it. The object
    // must come from one of the classes below and have its log set, since the pointer is followed
    // without a test for null.
    template <class Log> Log& LogOf(ObjC::id self)
    {
        void* log = nullptr;
        ObjC::object_getInstanceVariable(self, "m_Log", &log);
        return *static_cast<Log*>(log);
    }

    ObjC::SEL Sel(const char* name)
    {
        return ObjC::sel_registerName(name);
    }

    // The class is built once, on the first call, and kept in a static. A class name can be
    // registered only once in a process, so building it for every view would fail the second time.
    ObjC::Class DragViewClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(NSView::ClassObject(), "AppKitDragView", 0);
            // Instance variables can be added only between allocating and registering the class.
            // The 3 is the alignment as a power of two, 8 bytes, and the last text is the type
            // code of an untyped pointer.
            ObjC::class_addIvar(made, "m_Log", sizeof(void*), 3, "^v");
            // The plus turns the lambda into a plain function pointer, which is what a method
            // implementation must be. It works only for a lambda without captures, so state has to
            // come through the object's log.
            ObjC::AddMethod(
                made, Sel("mouseDragged:"), +[](ObjC::id self, ObjC::SEL, ObjC::id event) {
                    CDragViewLog& log = LogOf<CDragViewLog>(self);
                    log.m_Messages.emplace_back("mouseDragged:");
                    if (log.m_OnDrag)
                        log.m_OnDrag(static_cast<AppKit::NSEvent*>(event));
                });
            // Recorded so that the tests can show that a session keeps the release away from the
            // source view.
            ObjC::AddMethod(
                made, Sel("mouseUp:"), +[](ObjC::id self, ObjC::SEL, ObjC::id) {
                    LogOf<CDragViewLog>(self).m_Messages.emplace_back("mouseUp:");
                });
            const auto record = [](ObjC::id self, const char* name, ObjC::id object) -> CDragViewLog& {
                CDragViewLog& log = LogOf<CDragViewLog>(self);
                auto* info = AppKit::NSObjectCast<AppKit::NSDraggingInfo>(object);
                log.m_Messages.emplace_back(name);
                // An argument that is not dragging information is recorded as 999 and (-1, -1)
                // instead of being followed, so it shows up as a wrong value in the test.
                log.m_Masks.push_back(info != nullptr ? info->draggingSourceOperationMask() : 999);
                log.m_Locations.push_back(info != nullptr ? info->draggingLocation() : NSPoint{-1, -1});
                return log;
            };
            // The methods below cannot capture the local lambda and still be function pointers. A
            // static needs no capture, so they reach it through this copy.
            static decltype(record) s_Record = record;
            ObjC::AddMethod(
                made, Sel("draggingEntered:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> unsigned int {
                    return s_Record(self, "entered", info).m_Answer;
                });
            ObjC::AddMethod(
                made, Sel("draggingUpdated:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> unsigned int {
                    return s_Record(self, "updated", info).m_Answer;
                });
            ObjC::AddMethod(
                made, Sel("draggingExited:"),
                +[](ObjC::id self, ObjC::SEL, ObjC::id info) { s_Record(self, "exited", info); });
            ObjC::AddMethod(
                made, Sel("prepareForDragOperation:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> ObjC::BOOL {
                    return s_Record(self, "prepare", info).m_Prepare ? ObjC::YES : ObjC::NO;
                });
            ObjC::AddMethod(
                made, Sel("performDragOperation:"), +[](ObjC::id self, ObjC::SEL, ObjC::id info) -> ObjC::BOOL {
                    // The callback runs first and the answer is read afterwards, so a test may
                    // still change the answer from inside the callback.
                    CDragViewLog& log = s_Record(self, "perform", info);
                    if (log.m_OnPerform)
                        log.m_OnPerform(static_cast<AppKit::NSDraggingInfo*>(info));
                    return log.m_Perform ? ObjC::YES : ObjC::NO;
                });
            ObjC::AddMethod(
                made, Sel("dealloc"), +[](ObjC::id self, ObjC::SEL selector) {
                    // The log is fetched before the superclass runs, because that call ends the
                    // object and its variables with it.
                    CDragViewLog& log = LogOf<CDragViewLog>(self);
                    if (log.m_Deallocs != nullptr)
                        ++*log.m_Deallocs;
                    // The class is named outright and not taken from the object: for a subclass,
                    // starting from the object's own class would come back to this method without
                    // end. The call is made when a view dies, long after the static has been set.
                    ObjC::SendSuper<void>(self, DragViewClass(), selector);
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // The mask, the ending and the modifier setting come from or go to the log, so one class
    // serves every test. The class also declares the dragging source protocol, as a source written
    // by hand would.
    ObjC::Class SourceClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "AppKitDragSource", 0);
            ObjC::class_addIvar(made, "m_Log", sizeof(void*), 3, "^v");
            ObjC::class_addProtocol(made, ObjC::objc_getProtocol("NSDraggingSource"));
            ObjC::AddMethod(
                made, Sel("draggingSession:sourceOperationMaskForDraggingContext:"),
                +[](ObjC::id self, ObjC::SEL, ObjC::id, int context) -> unsigned int {
                    CSourceLog& log = LogOf<CSourceLog>(self);
                    // The context is kept before answering, which lets a test see whether the drag
                    // was taken as one within the application.
                    log.m_Contexts.push_back(context);
                    return log.m_Mask;
                });
            ObjC::AddMethod(
                made, Sel("draggingSession:willBeginAtPoint:"), +[](ObjC::id self, ObjC::SEL, ObjC::id, NSPoint) {
                    LogOf<CSourceLog>(self).m_Messages.emplace_back("willBegin");
                });
            ObjC::AddMethod(
                made, Sel("draggingSession:movedToPoint:"), +[](ObjC::id self, ObjC::SEL, ObjC::id, NSPoint) {
                    LogOf<CSourceLog>(self).m_Messages.emplace_back("moved");
                });
            ObjC::AddMethod(
                made, Sel("draggingSession:endedAtPoint:operation:"),
                +[](ObjC::id self, ObjC::SEL, ObjC::id, NSPoint, unsigned int operation) {
                    CSourceLog& log = LogOf<CSourceLog>(self);
                    log.m_Messages.emplace_back("ended");
                    log.m_Ended = operation;
                });
            ObjC::AddMethod(
                made, Sel("ignoreModifierKeysForDraggingSession:"),
                +[](ObjC::id self, ObjC::SEL, ObjC::id) -> ObjC::BOOL {
                    // When yes, the held modifier keys no longer narrow the mask that a
                    // destination sees.
                    return LogOf<CSourceLog>(self).m_IgnoreKeys ? ObjC::YES : ObjC::NO;
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // Fills a promise only when asked. The text contains the type's name, so a test can tell from
    // the data which type was asked for.
    ObjC::Class ProviderClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made =
                ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "AppKitDragDataProvider", 0);
            ObjC::class_addIvar(made, "m_Log", sizeof(void*), 3, "^v");
            ObjC::class_addProtocol(made, ObjC::objc_getProtocol("NSPasteboardItemDataProvider"));
            ObjC::AddMethod(
                made, Sel("pasteboard:item:provideDataForType:"),
                +[](ObjC::id self, ObjC::SEL, ObjC::id pasteboard, ObjC::id, ObjC::id type) {
                    const std::string name = static_cast<NSString*>(type)->GetText();
                    LogOf<CProviderLog>(self).m_Asked.push_back(name);
                    const std::string text = "data of " + name;
                    AppKit::NSData* data = AppKit::NSData::Create(text.data(), text.size());
                    // The data go to the very pasteboard that asked, under the type it asked for.
                    // The provider then gives up its own reference, so the pasteboard has to keep
                    // the data.
                    static_cast<NSPasteboard*>(pasteboard)->setData(data, static_cast<NSString*>(type));
                    AppKit::NSRelease(data);
                });
            // Counts how often a pasteboard says it no longer needs the provider, which happens
            // when the contents are replaced and not when they are read.
            ObjC::AddMethod(
                made, Sel("pasteboardFinishedWithDataProvider:"),
                +[](ObjC::id self, ObjC::SEL, ObjC::id) { ++LogOf<CProviderLog>(self).m_Finished; });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // The caller owns the object and must release it. The log is stored as a bare pointer, so it
    // has to outlive the object and stay at its address.
    template <class Log> ObjC::id MakeObject(ObjC::Class cls, Log& log)
    {
        ObjC::id object = ObjC::class_createInstance(cls, 0);
        ObjC::object_setInstanceVariable(object, "m_Log", &log);
        return object;
    }

    // The caller owns the view returned. With an empty list the view is not registered at all,
    // which is how the source view and the plain one inside a destination are made.
    NSView* MakeDragView(CDragViewLog& log, NSRect frame, std::vector<std::string> types)
    {
        NSView* view = NSView::Create(frame, DragViewClass());
        ObjC::object_setInstanceVariable(view, "m_Log", &log);
        if (!types.empty())
        {
            // The names and the array are autoreleased, so there is nothing to clean up here after
            // registering.
            std::vector<AppKit::NSObject*> names;
            for (const std::string& type : types)
                names.push_back(NSString::Create(type)->autorelease());
            view->registerForDraggedTypes(static_cast<NSArray*>(NSArray::Create(names)->autorelease()));
        }
        return view;
    }

    // A null array reads as an empty list. The array is not released here; a caller who owns it
    // does that itself.
    std::vector<std::string> Strings(const NSArray* array)
    {
        std::vector<std::string> texts;
        for (std::size_t index = 0; array != nullptr && index < array->count(); ++index)
            texts.push_back(static_cast<NSString*>(array->objectAtIndex(index))->GetText());
        return texts;
    }

    std::string ReadText(NSPasteboard* pasteboard, const char* type)
    {
        NSString* name = NSString::Create(type);
        AppKit::NSData* data = pasteboard->dataForType(name);
        AppKit::NSRelease(name);
        // The bytes are copied before the data are released. Missing data give "(none)", which no
        // provider text equals, so a failed read cannot look like an empty one.
        const std::string text =
            data != nullptr ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "(none)";
        AppKit::NSRelease(data);
        return text;
    }

    // A window with a source view at the left (0..100) and two destinations: one for the band type (100..200) and
    // one for text only (200..300); the source begins a drag of both types with one provider.
    class DraggingTest : public CAppKitTest
    {
    protected:
        void SetUp() override
        {
            // The base comes first, as making a window needs the toolkit it prepares.
            CAppKitTest::SetUp();
            m_Window = MakeWindow(NSRect{{100, 100}, {400, 100}});
            NSView* content = m_Window->contentView();
            m_Source = MakeDragView(m_SourceViewLog, NSRect{{0, 0}, {100, 100}}, {});
            m_Band = MakeDragView(m_BandLog, NSRect{{100, 0}, {100, 100}}, {kBandType});
            m_Text = MakeDragView(m_TextLog, NSRect{{200, 0}, {100, 100}}, {kTextType});
            content->addSubview(m_Source);
            content->addSubview(m_Band);
            content->addSubview(m_Text);
            // From here on the window's content keeps the views alive. The members are borrowed
            // pointers, valid only until a view is removed or the window goes.
            m_Source->release();
            m_Band->release();
            m_Text->release();
            m_SourceObject = MakeObject(SourceClass(), m_SourceLog);
            m_Provider = MakeObject(ProviderClass(), m_ProviderLog);
            // Every drag event reaches this, but a session is begun only when none is running. It
            // captures the fixture, which outlives the views.
            m_SourceViewLog.m_OnDrag = [this](AppKit::NSEvent* event) {
                if (!Testing::IsDragging())
                    Begin(event);
            };
        }

        void TearDown() override
        {
            // The order counts. The session and the window go first, then the base tears down the
            // toolkit, and the source object and the provider are released last, so that what
            // still refers to them until then finds them alive.
            AppKit::NSRelease(std::exchange(m_Session, nullptr));
            m_Window.reset();
            CAppKitTest::TearDown();
            AppKit::NSRelease(m_SourceObject);
            AppKit::NSRelease(m_Provider);
        }

        // What the toolkit does: an item whose provider promises both types, handed to the session; the maker's
        // references go at once.
        void Begin(AppKit::NSEvent* event)
        {
            AppKit::NSPasteboardItem* item = AppKit::NSPasteboardItem::Create();
            NSString* band = NSString::Create(kBandType);
            NSString* text = NSString::Create(kTextType);
            NSArray* types = NSArray::Create({band, text});
            item->setDataProviderForTypes(m_Provider, types);
            AppKit::NSDraggingItem* dragging = AppKit::NSDraggingItem::Create(item);
            // Lets a test give the item a picture before the session starts; most tests leave it
            // empty.
            if (m_Decorate)
                m_Decorate(dragging);
            NSArray* items = NSArray::Create({dragging});
            // The returned session is not owned, so it is retained for the fixture, and the one
            // from an earlier drag is released only after the new one is stored.
            AppKit::NSRelease(std::exchange(
                m_Session, AppKit::NSRetain(m_Source->beginDraggingSession(items, event, m_SourceObject))));
            // Nothing is kept back for safety: if the session or the pasteboard failed to hold
            // what it needs, the rest of the test would notice.
            for (AppKit::NSObject* object : std::vector<AppKit::NSObject*>{item, band, text, types, dragging, items})
                AppKit::NSRelease(object);
        }

        // Press in the source and drag far enough to begin.
        void StartDrag(unsigned long flags = 0)
        {
            // The move of 10 points sends the source view a drag event, whose callback calls
            // Begin, so the session is running when the second call returns.
            Testing::MouseDown(m_Window.get(), NSPoint{50, 50}, 0, flags);
            Testing::MouseMove(m_Window.get(), NSPoint{60, 50}, flags);
            // A failed assertion leaves only this helper; the calling test goes on and will then
            // fail on its own checks.
            ASSERT_TRUE(Testing::IsDragging());
        }

        CWindowPtr m_Window;
        NSView* m_Source = nullptr;
        NSView* m_Band = nullptr;
        NSView* m_Text = nullptr;
        // Held by address from inside the views and objects, so a test resets a log by assigning a
        // new value to it and never replaces the member itself.
        CDragViewLog m_SourceViewLog;
        CDragViewLog m_BandLog;
        CDragViewLog m_TextLog;
        CSourceLog m_SourceLog;
        CProviderLog m_ProviderLog;
        ObjC::id m_SourceObject = nullptr;
        ObjC::id m_Provider = nullptr;
        // A reference of the fixture's own, released in TearDown or when another drag takes its
        // place.
        AppKit::NSDraggingSession* m_Session = nullptr;
        std::function<void(AppKit::NSDraggingItem*)> m_Decorate;
    };

    TEST_F(DraggingTest, ASessionTakesTheMovesAndTheReleaseAndVisitsTheRegisteredViews)
    {
        std::string read;
        m_TextLog.m_OnPerform = [&](AppKit::NSDraggingInfo* info) {
            read = ReadText(info->draggingPasteboard(), kTextType);
        };
        StartDrag();
        // The move that began the session is not reported as a move of it.
        EXPECT_EQ(m_SourceLog.m_Messages, std::vector<std::string>{"willBegin"});

        Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
        Testing::MouseMove(m_Window.get(), NSPoint{160, 40});
        // Crosses from one destination to the other in a single move: the band view hears that the
        // drag left, and the text view that it entered.
        Testing::MouseMove(m_Window.get(), NSPoint{250, 40});
        // The release is 5 points away from the last move, so the text view gets one more update
        // before it is asked to prepare. A release at the same point brings none, as the later
        // tests show.
        Testing::MouseUp(m_Window.get(), NSPoint{255, 40});

        EXPECT_EQ(m_BandLog.m_Messages, (std::vector<std::string>{"entered", "updated", "exited"}));
        EXPECT_EQ(m_TextLog.m_Messages, (std::vector<std::string>{"entered", "updated", "prepare", "perform"}));
        // Window base coordinates: bottom-left origin, y up.
        ASSERT_FALSE(m_TextLog.m_Locations.empty());
        EXPECT_FLOAT_EQ(m_TextLog.m_Locations.front().x, 250);
        // Row 40 from the top of a content 100 high is 100 - 1 - 40 = 59 from the bottom.
        EXPECT_FLOAT_EQ(m_TextLog.m_Locations.front().y, 59);
        EXPECT_EQ(read, "data of public.utf8-plain-text");
        // Three moves give three messages; the release moves the pointer too but reports only the
        // end.
        EXPECT_EQ(m_SourceLog.m_Messages, (std::vector<std::string>{"willBegin", "moved", "moved", "moved", "ended"}));
        EXPECT_EQ(m_SourceLog.m_Ended, AppKit::NSDragOperationCopy);
        EXPECT_EQ(m_SourceLog.m_Contexts.front(), AppKit::NSDraggingContextWithinApplication);
        // The source view saw the drag that began the session and nothing after it, no release either.
        EXPECT_EQ(m_SourceViewLog.m_Messages, std::vector<std::string>{"mouseDragged:"});
        EXPECT_FALSE(Testing::IsDragging());

        // The button is up: the pointer moves again, and a new press works as before.
        Testing::MouseMove(m_Window.get(), NSPoint{20, 20});
        // The click brings a single mouse up and no drag, so neither the session nor the pressed
        // button has been left behind.
        Testing::Click(m_Window.get(), NSPoint{20, 20});
        EXPECT_EQ(m_SourceViewLog.m_Messages, (std::vector<std::string>{"mouseDragged:", "mouseUp:"}));
    }

    TEST_F(DraggingTest, TheDestinationIsFoundAcrossWindows)
    {
        // Declared before the window, so that both logs are still there when its views are
        // destroyed.
        CDragViewLog otherLog;
        CDragViewLog plainLog;
        CWindowPtr other = MakeWindow(NSRect{{700, 100}, {100, 100}});
        NSView* inner = MakeDragView(otherLog, NSRect{{0, 0}, {100, 100}}, {kBandType});
        other->contentView()->addSubview(inner);
        inner->release();
        // A view without registration inside a registered one: the drop goes to the registered ancestor.
        NSView* plain = MakeDragView(plainLog, NSRect{{10, 10}, {20, 20}}, {});
        inner->addSubview(plain);
        plain->release();
        m_Window->makeKeyAndOrderFront(nullptr);

        StartDrag();
        // Row 80 from the top is 19 from the bottom, which puts the pointer inside the plain
        // view's square of 10 to 30. The search must start there and climb to its parent.
        Testing::MouseMove(other.get(), NSPoint{20, 80});
        Testing::MouseUp(other.get(), NSPoint{20, 80});
        EXPECT_EQ(otherLog.m_Messages, (std::vector<std::string>{"entered", "prepare", "perform"}));
        EXPECT_TRUE(plainLog.m_Messages.empty());
        EXPECT_EQ(m_SourceLog.m_Ended, AppKit::NSDragOperationCopy);
    }

    // A modifier key keeps only one operation of the source's mask. The mask 55 is 1 + 2 + 4 + 16
    // + 32, and Option leaves 1, Control 2, Command 4. If that one is not in the mask nothing is
    // left: 51 lacks 4, so Command gives 0.
    TEST_F(DraggingTest, TheModifierKeysCutTheSourceMask)
    {
        using AppKit::NSEventModifierFlagCommand;
        using AppKit::NSEventModifierFlagControl;
        using AppKit::NSEventModifierFlagOption;
        struct Case
        {
            NSDragOperation mask;
            unsigned long flags;
            bool ignoreKeys;
            NSDragOperation seen;
        };
        const Case cases[] = {
            {55, 0, false, 55},
            {55, NSEventModifierFlagOption, false, 1},
            {55, NSEventModifierFlagControl, false, 2},
            {55, NSEventModifierFlagCommand, false, 4},
            {48, NSEventModifierFlagOption, false, 0},
            {51, NSEventModifierFlagCommand, false, 0},
            {55, NSEventModifierFlagOption, true, 55},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "mask " << c.mask << " flags " << c.flags);
            // Assigning a fresh log wipes the last turn's records but keeps the address that the
            // source object points to.
            m_SourceLog = CSourceLog();
            m_SourceLog.m_Mask = c.mask;
            m_SourceLog.m_IgnoreKeys = c.ignoreKeys;
            m_BandLog = CDragViewLog();
            AppKit::NSRelease(std::exchange(m_Session, nullptr));
            StartDrag();
            // The keys are held only for this move and not at the start, so the mask follows the
            // keys of the moment.
            Testing::MouseMove(m_Window.get(), NSPoint{150, 40}, c.flags);
            // One move gives exactly one message, so the first mask below is the one seen on
            // entering.
            ASSERT_EQ(m_BandLog.m_Masks.size(), 1u);
            EXPECT_EQ(m_BandLog.m_Masks.front(), c.seen);
            // Ends the session and lets the button go, or the next turn could not press and begin
            // another drag.
            Testing::DropOutside(AppKit::NSDragOperationNone);
        }
    }

    TEST_F(DraggingTest, DataAreAskedForOnlyWhenReadAndOncePerType)
    {
        NSPasteboard* drag = NSPasteboard::pasteboardWithName(AppKit::NSPasteboardNameDrag);
        m_BandLog.m_OnPerform = [&](AppKit::NSDraggingInfo* info) {
            // The destination gets the named drag pasteboard itself, so both ways of reaching it
            // read the same contents.
            EXPECT_EQ(info->draggingPasteboard(), drag);
            EXPECT_EQ(ReadText(drag, kBandType), "data of com.example.band");
            // The second read must be served from what the first one stored; the provider's list
            // below has a single entry.
            EXPECT_EQ(ReadText(drag, kBandType), "data of com.example.band");
        };
        StartDrag();
        NSArray* types = drag->types();
        // Listing the types does not count as reading them: the provider has not been asked at
        // this point.
        EXPECT_EQ(Strings(types).size(), 2u);
        AppKit::NSRelease(types);
        Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
        EXPECT_TRUE(m_ProviderLog.m_Asked.empty()) << "nothing read yet";
        Testing::MouseUp(m_Window.get(), NSPoint{150, 40});
        EXPECT_EQ(m_ProviderLog.m_Asked, std::vector<std::string>{kBandType});
        // The drop does not end the promise. The contents stay on the pasteboard, and the text
        // type could still be read.
        EXPECT_EQ(m_ProviderLog.m_Finished, 0);

        // The next drag replaces the contents: the provider is done with.
        AppKit::NSRelease(std::exchange(m_Session, nullptr));
        StartDrag();
        EXPECT_EQ(m_ProviderLog.m_Finished, 1);
        // Still the one request from the first drag: replacing the contents does not fetch the
        // promised text that nobody read.
        EXPECT_EQ(m_ProviderLog.m_Asked, std::vector<std::string>{kBandType});
    }

    // A refusal can come at three stages. A view that answers none is never asked to prepare and
    // hears an exit instead; one that refuses to prepare is not asked to perform; one that fails
    // to perform has had every message. In all three the source is told 0.
    TEST_F(DraggingTest, ARefusedDropEndsWithNone)
    {
        struct Case
        {
            const char* name;
            NSDragOperation answer;
            bool prepare;
            bool perform;
            std::vector<std::string> messages;
            NSDragOperation ended;
        };
        const Case cases[] = {
            {"accepted", AppKit::NSDragOperationMove, true, true, {"entered", "prepare", "perform"}, 16},
            {"answered none", AppKit::NSDragOperationNone, true, true, {"entered", "exited"}, 0},
            {"prepare refuses", AppKit::NSDragOperationCopy, false, true, {"entered", "prepare"}, 0},
            {"perform fails", AppKit::NSDragOperationCopy, true, false, {"entered", "prepare", "perform"}, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            m_BandLog = CDragViewLog();
            m_BandLog.m_Answer = c.answer;
            m_BandLog.m_Prepare = c.prepare;
            m_BandLog.m_Perform = c.perform;
            m_SourceLog = CSourceLog();
            // Wide enough to contain the move operation of the first row, so a result of 0 can
            // come only from the destination's answers.
            m_SourceLog.m_Mask = 55;
            AppKit::NSRelease(std::exchange(m_Session, nullptr));
            StartDrag();
            Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
            // Released where the last move ended, so no update appears between entering and
            // preparing.
            Testing::MouseUp(m_Window.get(), NSPoint{150, 40});
            EXPECT_EQ(m_BandLog.m_Messages, c.messages);
            EXPECT_EQ(m_SourceLog.m_Ended, c.ended);
        }
    }

    TEST_F(DraggingTest, ADropOutsideEndsWithTheOperationGiven)
    {
        StartDrag();
        Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
        // Acts as a drop on something outside the application. The view under the pointer is told
        // that the drag left before the source hears the end.
        EXPECT_TRUE(Testing::DropOutside(AppKit::NSDragOperationDelete));
        EXPECT_EQ(m_BandLog.m_Messages, (std::vector<std::string>{"entered", "exited"}));
        // The operation is passed on as given, though the source's default mask offers only copy
        // and move.
        EXPECT_EQ(m_SourceLog.m_Ended, AppKit::NSDragOperationDelete);
        EXPECT_FALSE(Testing::IsDragging());
        EXPECT_EQ(m_SourceViewLog.m_Messages, std::vector<std::string>{"mouseDragged:"});
        // The driver's button is up again: a move is no drag.
        Testing::MouseMove(m_Window.get(), NSPoint{40, 40});
        EXPECT_EQ(m_SourceViewLog.m_Messages, std::vector<std::string>{"mouseDragged:"});

        const CRuntimeFaultCapture faults;
        // With no session running the call returns false and reports one fault, which the capture
        // above collects instead of letting it fail the test.
        EXPECT_FALSE(Testing::DropOutside(AppKit::NSDragOperationDelete));
        EXPECT_EQ(CRuntimeFaultCapture::Take().size(), 1u);
    }

    TEST_F(DraggingTest, ASessionRunsInTheEventTrackingMode)
    {
        // A piece of work that only notes that it ran. It refers to a variable of the test, which
        // must still exist when the run loop gets to it.
        struct CMark : Pellam::Platform::RunLoop::ICall
        {
            explicit CMark(bool& ran) : m_Ran(ran) {}
            void Perform() override { m_Ran = true; }
            bool& m_Ran;
        };
        StartDrag();
        bool ran = false;
        std::unique_ptr<Pellam::Platform::RunLoop::ICall> call = std::make_unique<CMark>(ran);
        Pellam::Platform::RunLoop::GetMainRunLoop().Perform(call, Pellam::Platform::RunLoop::kDefaultMode);
        // Handling this move runs the loop in the tracking mode, where work queued for the default
        // mode is not picked up.
        Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
        EXPECT_FALSE(ran) << "default-mode work waits for the drag";
        Testing::MouseUp(m_Window.get(), NSPoint{150, 40});
        // The session is over, so this round runs in the default mode and the waiting work gets
        // its turn.
        Testing::ProcessEvents();
        EXPECT_TRUE(ran);
    }

    TEST_F(DraggingTest, RegistrationAddsAndWithdrawsTypes)
    {
        CDragViewLog log;
        // The band type is given twice but kept once, in the place where it first came.
        NSView* view = MakeDragView(log, NSRect{{0, 0}, {10, 10}}, {kBandType, kTextType, kBandType});
        EXPECT_EQ(Strings(view->registeredDraggedTypes()), (std::vector<std::string>{kBandType, kTextType}));
        NSString* more = NSString::Create("my own type");
        // A second registration adds to the first and does not replace it.
        view->registerForDraggedTypes(static_cast<NSArray*>(NSArray::Create({more})->autorelease()));
        AppKit::NSRelease(more);
        EXPECT_EQ(Strings(view->registeredDraggedTypes()),
                  (std::vector<std::string>{kBandType, kTextType, "my own type"}));
        view->unregisterDraggedTypes();
        EXPECT_TRUE(Strings(view->registeredDraggedTypes()).empty());
        view->release();

        // A view registered for other types than those dragged hears nothing.
        StartDrag();
        // Withdrawn while the drag is already running, so the registration has to be looked up as
        // the pointer moves and not once at the start.
        m_Band->unregisterDraggedTypes();
        Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
        Testing::MouseUp(m_Window.get(), NSPoint{150, 40});
        EXPECT_TRUE(m_BandLog.m_Messages.empty());
        EXPECT_EQ(m_SourceLog.m_Ended, AppKit::NSDragOperationNone);
    }

    TEST_F(DraggingTest, ADestinationReleasedMidDragLivesUntilTheSessionLeavesIt)
    {
        int deallocs = 0;
        m_BandLog.m_Deallocs = &deallocs;
        StartDrag();
        Testing::MouseMove(m_Window.get(), NSPoint{150, 40});
        // Takes away the superview's reference, the last one besides the session's.
        m_Band->removeFromSuperview();
        // The view will be freed during the test, so the borrowed pointer must not be used again.
        m_Band = nullptr;
        EXPECT_EQ(deallocs, 0) << "the session holds its destination";
        // The next move finds another view under the pointer. The session first tells the old
        // destination that the drag left and then lets go of it, which frees it. The log belongs
        // to the fixture and can still be read.
        Testing::MouseMove(m_Window.get(), NSPoint{150, 45});
        EXPECT_EQ(m_BandLog.m_Messages, (std::vector<std::string>{"entered", "exited"}));
        EXPECT_EQ(deallocs, 1);
        Testing::MouseUp(m_Window.get(), NSPoint{150, 45});
        EXPECT_EQ(m_SourceLog.m_Ended, AppKit::NSDragOperationNone);
    }

    TEST_F(DraggingTest, TheScreenShowsTheDraggedPictureUnderThePointer)
    {
        namespace CG = Pellam::Platform::CoreGraphics;
        // A red picture of 20 by 10 points at (40, 40) of the source view, which the press at (50, 50) from the
        // top left holds 10 points right of its left edge and 1 above its top.
        m_Decorate = [](AppKit::NSDraggingItem* item) {
            AppKit::NSBitmapImageRep* bitmap = AppKit::NSBitmapImageRep::Create(AppKit::NSSize{20, 10}, 1);
            CG::CGContextSetRGBFillColor(bitmap->GetContext(), 1, 0, 0, 1);
            CG::CGContextFillRect(bitmap->GetContext(), CG::CGRectMake(0, 0, 20, 10));
            AppKit::NSImage* image = AppKit::NSImage::Create();
            image->addRepresentation(bitmap);
            // The frame is in the source view's coordinates. The session is begun by the move to
            // (60, 50), which is 20 right of the frame's left edge and, at y 49, 9 above its
            // bottom; the picture keeps that distance from the pointer.
            item->setDraggingFrameContents(NSRect{{40, 40}, {20, 10}}, image);
            AppKit::NSRelease(image);
            AppKit::NSRelease(bitmap);
        };
        const auto pixel = [](cairo_surface_t* picture, int x, int y) {
            // Rows are found through the surface's stride, which can be longer than the visible
            // pixels.
            const unsigned char* row = cairo_image_surface_get_data(picture) +
                                       static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(picture);
            return reinterpret_cast<const std::uint32_t*>(row)[x];
        };
        StartDrag();
        // x 300 is just past the text view's right edge, so no destination takes part. From the
        // pointer at (400, 169) the picture's left edge comes to 400 - 20 = 380 and its bottom to
        // 169 - 9 = 160.
        Testing::MouseMove(m_Window.get(), NSPoint{300, 30});
        // The pointer is at (400, 169) on the screen, so the picture covers 380..400 and, from the screen's top,
        // 730..740.
        cairo_surface_t* picture = Testing::ComposeScreen(0);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(pixel(picture, 381, 731), 0xFFFF0000u);
        EXPECT_EQ(pixel(picture, 399, 739), 0xFFFF0000u);
        // One pixel left of the picture; together with the red at 381 this pins its edge.
        EXPECT_NE(pixel(picture, 379, 735), 0xFFFF0000u);
        EXPECT_NE(pixel(picture, 390, 741), 0xFFFF0000u);
        cairo_surface_destroy(picture);
        Testing::MouseUp(m_Window.get(), NSPoint{300, 30});
        // Composed anew, since the first picture is a snapshot and would not show the change.
        picture = Testing::ComposeScreen(0);
        EXPECT_NE(pixel(picture, 390, 735), 0xFFFF0000u) << "gone with the session";
        cairo_surface_destroy(picture);
    }

    TEST_F(DraggingTest, OneSessionAtATime)
    {
        StartDrag();
        // Set up after the drag has begun, so the one fault counted below belongs to the second
        // attempt.
        const CRuntimeFaultCapture faults;
        AppKit::NSPasteboardItem* item = AppKit::NSPasteboardItem::Create();
        AppKit::NSDraggingItem* dragging = AppKit::NSDraggingItem::Create(item);
        NSArray* items = NSArray::Create({dragging});
        AppKit::NSEvent* event = AppKit::NSEvent::mouseEvent(AppKit::NSEventTypeLeftMouseDragged, NSPoint{}, 0, 0, 0);
        // Another view asks while the first session is running: it gets null and a fault, and the
        // running session is left as it was.
        EXPECT_EQ(m_Band->beginDraggingSession(items, event, m_SourceObject), nullptr);
        EXPECT_EQ(CRuntimeFaultCapture::Take().size(), 1u);
        for (AppKit::NSObject* object : std::vector<AppKit::NSObject*>{item, dragging, items})
            AppKit::NSRelease(object);
        // A session left running goes with the reset, without telling anyone.
        Testing::Reset();
        EXPECT_FALSE(Testing::IsDragging());
        // Neither the refused attempt nor the reset has sent the source anything, not even an end.
        EXPECT_EQ(m_SourceLog.m_Messages, std::vector<std::string>{"willBegin"});
    }
} // namespace DraggingTest
