/*
 * Drives the adapter that presents a VST 2 plug-in's editor as an IPluginEditor, using a test
 * plug-in that logs the opcodes it gets and the parent handle it was given. A test fills
 * NextSettings before Load, opens the editor in a view of the host window or through a
 * CPluginEditorWindow, then compares the opcode log, sizes, windows and painted pixels. Two paths
 * are covered: an editor placed in the parent view, and an editor that gets a separate window laid
 * over that view. Windowing and time are simulated, so idle calls from the editor window come when
 * a test advances the clock and processes events.
 */
#include "Audio/VSTHost/VSTHostTestSupport.h"

#include "Pellam/Audio/PluginHost/CPluginEditorWindow.h"
#include "Pellam/Audio/PluginHost/HostedEditorSize.h"
#include "Pellam/Audio/VSTHost/CVSTEditorAdapter.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/HIToolbox/MacWindows.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/EditorPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace VSTEditorAdapterTest
{
    using namespace VSTHostTestSupport;
    namespace AppKit = Pellam::Platform::AppKit;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace Core = Pellam::Core;
    namespace PluginHost = Pellam::Audio::PluginHost;
    using Core::C2DSize;
    using Pellam::Audio::Plugin::IPluginEditor;
    using Opcodes = std::vector<int>;

    // The sizes an editor's size event reported.
    class CSizeEvents
    {
    public:
        // Both members are initialised before this body runs, so the command is complete when it
        // is registered. The editor must outlive this object, because the destructor goes back to
        // it to unregister.
        explicit CSizeEvents(IPluginEditor& editor) : m_Editor(editor)
        {
            m_Editor.GetSizeChangedEvent().AddListener(m_Command);
        }
        ~CSizeEvents() { m_Editor.GetSizeChangedEvent().RemoveListener(m_Command); }
        // A copy would hold a command still bound to the original object, and its destructor would
        // unregister a listener the copy never added.
        CSizeEvents(const CSizeEvents&) = delete;
        CSizeEvents& operator=(const CSizeEvents&) = delete;

        // Kept in order of arrival with repeats, so a surplus event shows up as clearly as a
        // missing one.
        std::vector<C2DSize> m_Sizes;

    private:
        // Reads the size back while the event is being raised, so the list also proves that the
        // editor had stored the new size before it told its listeners.
        void Add() { m_Sizes.push_back(m_Editor.GetSize()); }

        IPluginEditor& m_Editor;
        Core::TCommand<CSizeEvents> m_Command{this, &CSizeEvents::Add};
    };

    // The test plug-in with an editor, and a host window whose content view the editor goes into; windowing on the
    // virtual clock.
    class VSTEditorAdapterTest : public CTestPluginFixture
    {
    protected:
        void SetUp() override
        {
            CTestPluginFixture::SetUp();
            NextSettings().editor = true;
            Testing::Reset();
            m_Host = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 500, 400), 3);
            // Closing must not release the window as well: TearDown calls close and then release,
            // and with release on close the second call would reach a freed object.
            m_Host->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
            m_Host->makeKeyAndOrderFront(nullptr);
            // Stands clear of the host window, which ends at x = 600, so the mouse moves sent to
            // it by SomeEvent do not land in the editor under test.
            m_Other = AppKit::NSWindow::Create(AppKit::NSMakeRect(900, 200, 100, 100), 3);
            m_Other->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
            m_Other->orderFront(nullptr);
        }
        void TearDown() override
        {
            m_Other->close();
            m_Other->release();
            m_Host->close();
            m_Host->release();
            Testing::Reset();
            // The limit outlives a single editor and SizesFromThePlugIn lowers it to 500, so it is
            // put back here for the tests that follow.
            PluginHost::SetMaxEditorSide(PluginHost::kDefaultMaxEditorSide);
            // The base's TearDown runs SetUp, which here would make the windows again: its own SetUp only.
            CTestPluginFixture::SetUp();
        }

        AppKit::NSView* Parent() const { return m_Host->contentView(); }
        // Every event ends with each window told to update: the one to another window.
        void SomeEvent() const { Testing::MouseMove(m_Other, AppKit::NSPoint{5, 5}); }

        // The editor opcodes the plug-in got since the last call.
        static Opcodes TakeOpcodes(Pellam::Audio::VSTHost::CVSTPluginAdapter& adapter)
        {
            // Copies the log and then empties it by setting the count to zero. Tests also call
            // this just to throw away earlier opcodes before the step they want to see alone.
            TestPluginProtocol::CRecord& record = RecordOf(adapter);
            Opcodes opcodes(record.editorOpcodes, record.editorOpcodes + record.editorOpcodeCount);
            record.editorOpcodeCount = 0;
            return opcodes;
        }

        // Time stands still until a test calls Advance, which makes the number of idle ticks
        // exact.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        // As a fixture member the pool is drained when the fixture is destroyed, which is after
        // TearDown has closed and released the windows.
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        AppKit::NSWindow* m_Host = nullptr;
        AppKit::NSWindow* m_Other = nullptr;
    };

    TEST_F(VSTEditorAdapterTest, OnlyPlugInsThatSayTheyHaveAnEditorGetOne)
    {
        // SetUp has switched the editor on, and the settings describe the plug-in loaded next, so
        // the flag must change before Load.
        NextSettings().editor = false;
        auto plain = Load();
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetEditor(), nullptr);
        NextSettings().editor = true;
        auto withEditor = Load();
        ASSERT_NE(withEditor, nullptr);
        EXPECT_NE(withEditor->GetEditor(), nullptr);
    }

    TEST_F(VSTEditorAdapterTest, TheCocoaViewOpensInTheParentView)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        IPluginEditor* editor = adapter->GetEditor();
        ASSERT_NE(editor, nullptr);
        // Registered before Open so that the size change caused by opening is caught, and declared
        // after the adapter so that it unregisters while the editor still exists.
        CSizeEvents events(*editor);
        ASSERT_TRUE(editor->Open(Parent()));
        // In order: rectangle (13), the question whether the plug-in takes a Cocoa view (51), open
        // (14), rectangle again (13). The second read catches a plug-in that settles its size only
        // while it opens.
        EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{13, 51, 14, 13}));
        EXPECT_EQ(RecordOf(*adapter).editorParent, Parent());
        EXPECT_EQ(Parent()->subviews()->count(), 1u);
        EXPECT_EQ(editor->GetSize(), C2DSize(300, 200));
        // Two rectangle reads during the opening still give a single size event.
        EXPECT_EQ(events.m_Sizes, std::vector<C2DSize>{C2DSize(300, 200)});
        // The host neither sizes nor scales it.
        EXPECT_FALSE(editor->SetSize(C2DSize(640, 480)));
        EXPECT_FALSE(editor->SetScaleFactor(2.0));

        // Idle: the plug-in's idle, its editor's idle, and its rectangle while it does not size itself.
        editor->Idle();
        EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{53, 19, 13}));

        // Opening again closes first.
        ASSERT_TRUE(editor->Open(Parent()));
        // The leading 15 closes the first opening; the other four repeat the opening sequence from
        // above.
        EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{15, 13, 51, 14, 13}));
        editor->Close();
        EXPECT_EQ(TakeOpcodes(*adapter), Opcodes{15});
        EXPECT_EQ(editor->GetSize(), C2DSize(0, 0));
        // Reopening passes through zero: the implied close reports 0 by 0 before the new size
        // arrives, so two rounds of open and close give four events.
        EXPECT_EQ(events.m_Sizes, (std::vector<C2DSize>{{300, 200}, {0, 0}, {300, 200}, {0, 0}}));
        EXPECT_EQ(Parent()->subviews()->count(), 0u);
        // Closed already: nothing for the plug-in, no size change, and no idle time.
        editor->Close();
        editor->Idle();
        EXPECT_TRUE(TakeOpcodes(*adapter).empty());
        EXPECT_EQ(events.m_Sizes.size(), 4u);
    }

    // Sizes are in points, so the expected editor sizes are the same on both passes; the scale
    // matters only when a point is looked up in the picture.
    TEST_F(VSTEditorAdapterTest, InTheEditorWindowAtBothScales)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), static_cast<float>(scale)}});
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            IPluginEditor* editor = adapter->GetEditor();
            ASSERT_NE(editor, nullptr);
            PluginHost::CPluginEditorWindow window(nullptr);
            // The window opens and closes the editor itself, so no test code calls Open here:
            // passing the editor opens it, and passing null at the end closes it, as the final 15
            // shows.
            ASSERT_TRUE(window.SetEditor(editor, adapter->GetProductInfo(), m_Host));
            window.Show(true);
            window.SetFocus(true);
            auto* native = static_cast<AppKit::NSWindow*>(window.GetNativeHandle());
            Testing::ProcessEvents();
            const std::uint32_t* colors = NextSettings().editorColors;
            {
                const EditorPixels::CPicture picture = EditorPixels::Compose(native);
                ASSERT_NE(picture, nullptr);
                // The expected colours fit a checkerboard of 50-point squares, where an even sum
                // of column and row gives colors[0] and an odd sum colors[1]. The sums are 0 + 0
                // at (25, 25), 1 + 0 = 1 at (75, 25) and 5 + 3 = 8 at (275, 175), the last being
                // in the corner square of the 300 by 200 editor.
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 25, 25, scale), colors[0]);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 75, 25, scale), colors[1]);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 275, 175, scale), colors[0]);
            }
            // The window idles the editor every 50 ms.
            TakeOpcodes(*adapter);
            for (int tick = 0; tick < 10; ++tick)
            {
                m_Clock.Advance(PluginHost::CPluginEditorWindow::kIdlePeriodMs);
                Testing::ProcessEvents();
            }
            // Ten ticks with three opcodes each (53, 19, 13) make 30, so a skipped or doubled idle
            // would change the count.
            EXPECT_EQ(TakeOpcodes(*adapter).size(), 30u);

            // A key makes the plug-in's view grow and ask for the room: the window follows, and polling stops.
            Testing::Click(native, AppKit::NSPoint{10, 10});
            Testing::Key("g");
            EXPECT_EQ(RecordOf(*adapter).editorKeys, 1);
            // What the host callback returned to the plug-in for its size request; 1 means that
            // the size was taken.
            EXPECT_EQ(RecordOf(*adapter).sizeWindowAnswer, 1);
            // The editor has its new size as soon as the key is handled, whereas the window's
            // content is checked only after events are processed.
            EXPECT_EQ(editor->GetSize(), C2DSize(400, 250));
            Testing::ProcessEvents();
            {
                const EditorPixels::CPicture picture = EditorPixels::Compose(native);
                EXPECT_EQ(native->contentView()->frame().size.width, 400.0f);
                EXPECT_EQ(native->contentView()->frame().size.height, 250.0f);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 25, 25, scale), colors[0]);
                // This point lies outside the old 300 by 200 area, so its colour proves that the
                // added room is painted: column 7 plus row 4 is 11, which is odd.
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 375, 225, scale), colors[1]);
            }
            // Empties the log so that the single tick below stands alone: two opcodes where there
            // were three, with the rectangle read (13) gone.
            TakeOpcodes(*adapter);
            m_Clock.Advance(PluginHost::CPluginEditorWindow::kIdlePeriodMs);
            Testing::ProcessEvents();
            EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{53, 19}));
            window.SetEditor(nullptr, nullptr, nullptr);
            EXPECT_EQ(TakeOpcodes(*adapter), Opcodes{15});
        }
    }

    TEST_F(VSTEditorAdapterTest, OtherPlugInsGetAWindowOverTheViewThatFollowsTheHostWindow)
    {
        namespace HI = Pellam::Platform::HIToolbox;
        // As VST 2 can-do answers these are don't know, yes and no. Not even the plain yes is
        // enough to be given a Cocoa view, so all three lead to the separate window.
        for (const std::intptr_t answer : {std::intptr_t{0}, std::intptr_t{1}, std::intptr_t{-1}})
        {
            SCOPED_TRACE(answer);
            NextSettings().cocoaViewAnswer = answer;
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            auto* editor = static_cast<Pellam::Audio::VSTHost::CVSTEditorAdapter*>(adapter->GetEditor());
            ASSERT_TRUE(editor->Open(Parent()));
            // The same sequence as for a Cocoa view; the two paths differ in the kind of handle
            // that comes with the open call.
            EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{13, 51, 14, 13}));
            auto* child = static_cast<AppKit::NSWindow*>(editor->GetCarbonWindow());
            ASSERT_NE(child, nullptr);
            // One window seen through two interfaces: its place under the host window is checked
            // through AppKit, its bounds and visibility through the older toolkit.
            HI::WindowRef carbon = child->windowRef();
            // The plug-in got the window of the older toolkit, above the host window, over the view.
            EXPECT_EQ(RecordOf(*adapter).editorParent, static_cast<void*>(carbon));
            EXPECT_EQ(child->parentWindow(), m_Host);
            EXPECT_EQ(Parent()->subviews()->count(), 0u);
            HI::Rect content{};
            HI::GetWindowBounds(carbon, HI::kWindowContentRgn, &content);
            // 500 by 400 is the size of the host's content view, not of the 300 by 200 editor: the
            // window covers the whole parent view.
            EXPECT_EQ(content.right - content.left, 500);
            EXPECT_EQ(content.bottom - content.top, 400);
            // Shown with the host window, hidden with it, shown again.
            EXPECT_TRUE(HI::IsWindowVisible(carbon));
            m_Host->orderOut(nullptr);
            // Visibility is brought into line when windows update at the end of an event, so an
            // event has to come between the change and the check.
            SomeEvent();
            EXPECT_FALSE(HI::IsWindowVisible(carbon));
            m_Host->makeKeyAndOrderFront(nullptr);
            SomeEvent();
            EXPECT_TRUE(HI::IsWindowVisible(carbon));

            // Counted while the window is open, so that the check after Close proves one window
            // was destroyed and not merely hidden.
            const std::size_t live = HI::Testing::GetLiveWindowCount();
            editor->Close();
            EXPECT_EQ(TakeOpcodes(*adapter), Opcodes{15});
            EXPECT_EQ(editor->GetCarbonWindow(), nullptr);
            EXPECT_EQ(HI::Testing::GetLiveWindowCount(), live - 1);
        }

        // Opened while the host window is hidden: hidden until it shows.
        NextSettings().cocoaViewAnswer = 0;
        m_Host->orderOut(nullptr);
        auto adapter = Load();
        auto* editor = static_cast<Pellam::Audio::VSTHost::CVSTEditorAdapter*>(adapter->GetEditor());
        ASSERT_TRUE(editor->Open(Parent()));
        HI::WindowRef carbon = static_cast<AppKit::NSWindow*>(editor->GetCarbonWindow())->windowRef();
        EXPECT_FALSE(HI::IsWindowVisible(carbon));
        m_Host->makeKeyAndOrderFront(nullptr);
        SomeEvent();
        EXPECT_TRUE(HI::IsWindowVisible(carbon));

        // A view outside any window has no window over it: the plug-in is not asked to open.
        AppKit::NSView* loose = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 50, 50));
        TakeOpcodes(*adapter);
        EXPECT_FALSE(editor->Open(loose));
        // The 15 closes the editor still open over the host view. The rectangle and the Cocoa
        // question follow, but no 14, because there was no window to hand over.
        EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{15, 13, 51}));
        loose->release();
    }

    // The separate-window counterpart of the test at both scales above. Pictures are taken of the
    // child window, since the plug-in paints there and not in the editor window.
    TEST_F(VSTEditorAdapterTest, ThePortEditorInTheEditorWindowAtBothScales)
    {
        namespace HI = Pellam::Platform::HIToolbox;
        NextSettings().cocoaViewAnswer = 0;
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), static_cast<float>(scale)}});
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            auto* editor = static_cast<Pellam::Audio::VSTHost::CVSTEditorAdapter*>(adapter->GetEditor());
            PluginHost::CPluginEditorWindow window(nullptr);
            ASSERT_TRUE(window.SetEditor(editor, adapter->GetProductInfo(), m_Host));
            window.Show(true);
            // The window over the editor's content shows with the editor window, after the next event.
            SomeEvent();
            auto* child = static_cast<AppKit::NSWindow*>(editor->GetCarbonWindow());
            ASSERT_NE(child, nullptr);
            HI::WindowRef carbon = child->windowRef();
            EXPECT_TRUE(HI::IsWindowVisible(carbon));
            const std::uint32_t* colors = NextSettings().editorColors;
            {
                const EditorPixels::CPicture picture = EditorPixels::Compose(child);
                ASSERT_NE(picture, nullptr);
                // The surface is measured in pixels: 300 points give 300 at scale 1 and 600 at
                // scale 2.
                EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 300 * scale);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), child, 25, 25, scale), colors[0]);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), child, 75, 25, scale), colors[1]);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), child, 275, 175, scale), colors[0]);
            }
            // A key typed into its window: at the next idle it grows and asks for the room, the editor window and
            // the window over its content follow, and it paints the new size.
            HI::ActivateWindow(carbon, true);
            // Sent after the activation above, because typed keys go to the active window.
            Testing::Key("g");
            // In the Cocoa test the size was new right after the key; here the plug-in acts on the
            // key from its idle call, so periods must pass before anything is checked.
            for (int tick = 0; tick < 2; ++tick)
            {
                m_Clock.Advance(PluginHost::CPluginEditorWindow::kIdlePeriodMs);
                Testing::ProcessEvents();
            }
            EXPECT_EQ(RecordOf(*adapter).editorKeys, 1);
            EXPECT_EQ(editor->GetSize(), C2DSize(400, 250));
            {
                const EditorPixels::CPicture picture = EditorPixels::Compose(child);
                EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 400 * scale);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), child, 25, 25, scale), colors[0]);
                EXPECT_EQ(EditorPixels::ColorAt(picture.get(), child, 375, 225, scale), colors[1]);
            }
            // Hiding the editor window hides the window over it.
            window.Show(false);
            SomeEvent();
            EXPECT_FALSE(HI::IsWindowVisible(carbon));
            window.SetEditor(nullptr, nullptr, nullptr);
            // Detaching closes the editor and its window goes too, so child and carbon must not be
            // used after this.
            EXPECT_EQ(editor->GetCarbonWindow(), nullptr);
        }
    }

    TEST_F(VSTEditorAdapterTest, SizesFromThePlugIn)
    {
        struct
        {
            const char* name;
            bool noRect;
            // Top, left, bottom, right, the order of a VST 2 editor rectangle: {10, 20, 110, 220}
            // gives a width of 220 - 20 = 200 and a height of 110 - 10 = 100.
            std::int16_t rect[4];
            C2DSize size;
        } const cases[] = {
            {"no rectangle keeps the size", true, {0, 0, 0, 0}, {0, 0}},
            {"a rectangle away from the origin", false, {10, 20, 110, 220}, {200, 100}},
            {"right of left and bottom above top give no room", false, {100, 300, 0, 10}, {0, 0}},
            {"16-bit extremes are held at the limit", false, {-32768, -32768, 32767, 32767}, {16384, 16384}},
        };
        // In the third row the width is 10 - 300 = -290 and the height 0 - 100 = -100, and both
        // are raised to 0. In the last row each side is 32767 + 32768 = 65535, cut to 16384; the
        // difference needs more than 16 bits, or it would wrap to -1 and end as 0.
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.name);
            NextSettings().noRect = test.noRect;
            std::copy(test.rect, test.rect + 4, NextSettings().rect);
            // Each row gets a new adapter, so no size carries over: the size kept in the first row
            // is the initial 0 by 0.
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            IPluginEditor* editor = adapter->GetEditor();
            ASSERT_TRUE(editor->Open(Parent()));
            EXPECT_EQ(editor->GetSize(), test.size);
            editor->Close();
        }

        // The plug-in's own requests, clamped too; the limit is a setting.
        NextSettings() = TestPluginProtocol::CSettings();
        // The fresh settings replaced the fixture's as well, so the editor has to be switched on
        // again.
        NextSettings().editor = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto* editor = static_cast<Pellam::Audio::VSTHost::CVSTEditorAdapter*>(adapter->GetEditor());
        ASSERT_TRUE(editor->Open(Parent()));
        VST2::CEffect* effect = adapter->GetEffect();
        // Calls the host callback as the plug-in would, with the width as index and the height as
        // value. -20 is raised to 0 and 70000 cut to 16384, and the request still counts as
        // granted.
        EXPECT_EQ(CVSTPluginAdapter::HostCallback(effect, VST2::kHostSizeWindow, -20, 70000, nullptr, 0.0f), 1);
        EXPECT_EQ(editor->GetSize(), C2DSize(0, 16384));
        // The new limit applies to an editor that is already open: 640 is cut to 500, while 480
        // passes unchanged.
        PluginHost::SetMaxEditorSide(500);
        CVSTPluginAdapter::HostCallback(effect, VST2::kHostSizeWindow, 640, 480, nullptr, 0.0f);
        EXPECT_EQ(editor->GetSize(), C2DSize(500, 480));
        // Self-sizing from then on: idle no longer reads the rectangle.
        TakeOpcodes(*adapter);
        editor->Idle();
        EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{53, 19}));
    }

    TEST_F(VSTEditorAdapterTest, APlugInThatAsksTheHostsCanDoStopsPolling)
    {
        // Asking is enough: this test makes no size request, yet idle leaves out the rectangle
        // read (13).
        NextSettings().selfSizingCanDo = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        IPluginEditor* editor = adapter->GetEditor();
        ASSERT_TRUE(editor->Open(Parent()));
        TakeOpcodes(*adapter);
        editor->Idle();
        EXPECT_EQ(TakeOpcodes(*adapter), (Opcodes{53, 19}));
    }

    TEST_F(VSTEditorAdapterTest, WithoutAHandleNothingOpens)
    {
        // A null parent.
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        IPluginEditor* editor = adapter->GetEditor();
        EXPECT_FALSE(editor->Open(nullptr));
        EXPECT_TRUE(TakeOpcodes(*adapter).empty());
        editor->Close();
        // A close call must pair with an open the plug-in received, so Close after a refused Open
        // sends nothing.
        EXPECT_EQ(RecordOf(*adapter).opcodeCounts[VST2::kEffEditClose].load(), 0);
    }

    TEST_F(VSTEditorAdapterTest, RealPlugInsEditorsAreNotOpenedWithoutADisplay)
    {
        // Declared ahead of the loop so that it covers the loading and unloading of each real
        // plug-in.
        CForeignLeaksIgnored foreignLeaks;
        // Stays false when no installed plug-in offers an editor; the test then reports a skip
        // instead of passing without having checked anything.
        bool tried = false;
        for (const std::string& path : {kThreeBandEQ, kKars, kCompDelay})
        {
            SCOPED_TRACE(path);
            if (!FileExists(path))
                continue;
            auto adapter = Load(path.c_str());
            ASSERT_NE(adapter, nullptr);
            IPluginEditor* editor = adapter->GetEditor();
            if (editor == nullptr)
                continue;
            tried = true;
            // Its editor wants a window of the display server, which a headless run does not have: no editor call
            // reaches it (some build their interface when asked for the rectangle).
            EXPECT_FALSE(editor->Open(Parent()));
            // Idle and Close have to cope with an editor whose Open was refused, and leave the
            // parent view empty.
            editor->Idle();
            editor->Close();
            EXPECT_EQ(Parent()->subviews()->count(), 0u);
        }
        if (!tried)
            GTEST_SKIP() << "no real plug-in with an editor installed";
    }
} // namespace VSTEditorAdapterTest
