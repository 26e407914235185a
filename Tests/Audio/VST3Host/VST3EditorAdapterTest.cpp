/*
 * Checks a VST3 editor adapter from both of its sides: the IPluginEditor calls a host makes and
 * the IPlugFrame requests a view sends back. Most cases load the test bundle, take the editor from
 * the loaded adapter, open it in a window and compare its size and notifications with what the
 * plug-in recorded. One case builds the adapter directly on a view defined here, so that reference
 * counts and odd rectangles can be driven by hand. Plug-in settings go into Next() before Load(),
 * and a size counter must end before its editor does.
 */
#include "Audio/VST3Host/VST3TestBundles.h"
#include "Pellam/Audio/PluginHost/CPluginEditorWindow.h"
#include "Pellam/Audio/PluginHost/HostedEditorSize.h"
#include "Pellam/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/EditorPixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace VST3EditorAdapterTest
{
    using namespace VST3TestBundles;
    namespace AppKit = Pellam::Platform::AppKit;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace Core = Pellam::Core;
    namespace PluginHost = Pellam::Audio::PluginHost;
    using Core::C2DSize;
    using Pellam::Audio::Plugin::IPluginEditor;
    using Pellam::Audio::VST3Host::CVST3EditorAdapter;

    // Counts the notifications of an editor's size event.
    class CSizeEvents
    {
    public:
        // The body runs after all members are built, so m_Command is ready when it is registered
        // although it is declared last.
        explicit CSizeEvents(IPluginEditor& editor) : m_Editor(editor)
        {
            m_Editor.GetSizeChangedEvent().AddListener(m_Command);
        }
        // The command is a member and dies with the counter, so it has to leave the event first.
        // This also means that the editor must outlive the counter.
        ~CSizeEvents() { m_Editor.GetSizeChangedEvent().RemoveListener(m_Command); }
        // The registered command points at this very object, so the counter is neither copied nor
        // assigned.
        CSizeEvents(const CSizeEvents&) = delete;
        CSizeEvents& operator=(const CSizeEvents&) = delete;

        int m_Count = 0;
        // Notifications on another thread than the main one.
        int m_OffThread = 0;
        std::vector<C2DSize> m_Sizes;

    private:
        void Count()
        {
            ++m_Count;
            if (!Pellam::Platform::RunLoop::IsMainThread())
                ++m_OffThread;
            // Reads the size back from the editor during the notification, which proves that the
            // new size is already in place when listeners are told.
            m_Sizes.push_back(m_Editor.GetSize());
        }

        IPluginEditor& m_Editor;
        Core::TCommand<CSizeEvents> m_Command{this, &CSizeEvents::Count};
    };

    // A view made by the test program, which exports no marker: a module of another windowing.
    class CForeignView : public V3::IPlugView
    {
    public:
        V3::tresult queryInterface(const V3::TUID, void** obj) override
        {
            *obj = nullptr;
            return V3::kNoInterface;
        }
        // Plain counting without deletion at zero, so a test can keep the view on the stack and
        // read the count afterwards.
        V3::uint32 addRef() override { return ++m_Refs; }
        V3::uint32 release() override { return --m_Refs; }
        // Agrees to every platform type, so when Open fails on this view the refusal cannot come
        // from this answer.
        V3::tresult isPlatformTypeSupported(V3::FIDString) override { return V3::kResultTrue; }
        V3::tresult attached(void*, V3::FIDString) override
        {
            ++m_Attached;
            return V3::kResultOk;
        }
        V3::tresult removed() override { return V3::kResultOk; }
        V3::tresult onSize(V3::ViewRect*) override { return V3::kResultOk; }
        V3::tresult getSize(V3::ViewRect* size) override
        {
            *size = m_Size;
            return V3::kResultOk;
        }
        V3::tresult setFrame(V3::IPlugFrame* frame) override
        {
            // Kept as a bare pointer without a reference, so storing the frame does not change the
            // adapter's count.
            m_Frame = frame;
            return V3::kResultOk;
        }
        V3::tresult canResize() override { return V3::kResultFalse; }

        // Starts at 1 for the test's own hold on the view; whatever is above that belongs to the
        // adapter.
        V3::uint32 m_Refs = 1;
        int m_Attached = 0;
        V3::ViewRect m_Size = {0, 0, 10, 10};
        V3::IPlugFrame* m_Frame = nullptr;
    };

    // The gain bundle's plug-in with its editor, and a host window of 500 x 400 points whose content view the editor
    // goes into; windowing on the virtual clock.
    class VST3EditorAdapterTest : public CBundleFixture
    {
    protected:
        void SetUp() override
        {
            CBundleFixture::SetUp();
            Testing::Reset();
            m_Host = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 500, 400), 3);
            // An NSWindow would otherwise release itself in close(), and the explicit release in
            // TearDown would be one too many.
            m_Host->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
            m_Host->makeKeyAndOrderFront(nullptr);
        }
        void TearDown() override
        {
            // The window goes before the AppKit state is reset, and the base fixture, which was
            // set up first, is torn down last.
            m_Host->close();
            m_Host->release();
            Testing::Reset();
            // The limit is set through a free function and outlasts the fixture, so a test that
            // lowers it would change the sizes seen by the tests after it.
            PluginHost::SetMaxEditorSide(PluginHost::kDefaultMaxEditorSide);
            CBundleFixture::TearDown();
        }

        AppKit::NSView* Parent() const { return m_Host->contentView(); }
        P::CViewRecord& ViewRecord() { return ControlOf(kGainPath).view; }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        // Lives as long as the fixture, so TearDown still runs with a pool in place.
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        AppKit::NSWindow* m_Host = nullptr;
    };

    TEST_F(VST3EditorAdapterTest, OpensTheViewInTheParentAndFollowsItsSize)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        IPluginEditor* editor = adapter->GetEditor();
        ASSERT_NE(editor, nullptr);
        // The frame is handed over before Open. The cast goes through the concrete class because
        // the editor and frame interfaces are separate bases, and only the class knows how to get
        // from one to the other.
        EXPECT_EQ(ViewRecord().frame, static_cast<V3::IPlugFrame*>(static_cast<CVST3EditorAdapter*>(editor)));
        // Listens from before Open, so the step from 0 x 0 to the view's first size is counted
        // too.
        CSizeEvents events(*editor);
        EXPECT_EQ(editor->GetSize(), C2DSize(0, 0));

        ASSERT_TRUE(editor->Open(Parent()));
        EXPECT_EQ(ViewRecord().attachedTo, Parent());
        EXPECT_EQ(editor->GetSize(), C2DSize(300, 200));
        EXPECT_EQ(events.m_Count, 1);
        // The host neither sizes nor scales the view.
        EXPECT_FALSE(editor->SetSize(C2DSize(640, 480)));
        EXPECT_FALSE(editor->SetScaleFactor(2.0));
        EXPECT_EQ(editor->GetSize(), C2DSize(300, 200));
        editor->Idle();

        // Closing takes the view out of the parent and reports 0 x 0, which is the second and last
        // notification of this test.
        editor->Close();
        EXPECT_EQ(ViewRecord().removed, 1);
        EXPECT_EQ(events.m_Sizes, (std::vector<C2DSize>{{300, 200}, {0, 0}}));
        EXPECT_EQ(editor->GetSize(), C2DSize(0, 0));
        EXPECT_EQ(Parent()->subviews()->count(), 0u);
    }

    TEST_F(VST3EditorAdapterTest, InTheEditorWindowAtBothScales)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            for (const bool fromThread : {false, true})
            {
                SCOPED_TRACE(fromThread ? "resized from a thread of the view's own"
                                        : "resized on the interface thread");
                // The screen's scale is set before the plug-in is loaded and the window made, so
                // both start out on it.
                Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), static_cast<float>(scale)}});
                Next().viewResizeFromThread = fromThread;
                auto adapter = Load();
                ASSERT_NE(adapter, nullptr);
                IPluginEditor* editor = adapter->GetEditor();
                ASSERT_NE(editor, nullptr);
                // Declared after the adapter and before the window, so on leaving the loop the
                // window goes first, then the counter, and the editor is still there when the
                // listener is removed.
                CSizeEvents events(*editor);
                PluginHost::CPluginEditorWindow window(nullptr);
                ASSERT_TRUE(window.SetEditor(editor, adapter->GetProductInfo(), m_Host));
                window.Show(true);
                window.SetFocus(true);
                auto* native = static_cast<AppKit::NSWindow*>(window.GetNativeHandle());
                Testing::ProcessEvents();

                const std::uint32_t* colors = Next().viewColors;
                {
                    const EditorPixels::CPicture picture = EditorPixels::Compose(native);
                    ASSERT_NE(picture, nullptr);
                    // The samples fit a checkerboard of 50 point squares. The point 25, 25 lies in
                    // square 0, 0 and 275, 175 in square 5, 3, both with an even sum, hence
                    // colors[0]; 75, 25 in square 1, 0 and 25, 175 in square 0, 3 have odd sums,
                    // hence colors[1].
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 25, 25, scale), colors[0]);
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 75, 25, scale), colors[1]);
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 25, 175, scale), colors[1]);
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 275, 175, scale), colors[0]);
                }

                // A click gives the view the keyboard; a key makes it grow and ask for the room.
                Testing::Click(native, AppKit::NSPoint{10, 10});
                Testing::Key("g");
                EXPECT_EQ(ViewRecord().keys, 1);
                EXPECT_EQ(ViewRecord().lastResize, V3::kResultOk);
                // Whichever thread asked, the size changes on the interface thread, where the window follows it.
                EXPECT_EQ(events.m_OffThread, 0);
                // The editor's size is expected to be new at this point already; the window's
                // frame and pixels are read only after another round of events.
                EXPECT_EQ(editor->GetSize(), C2DSize(400, 250));
                // Opened at 300 x 200, grown once.
                EXPECT_EQ(events.m_Count, 2);
                Testing::ProcessEvents();
                {
                    const EditorPixels::CPicture picture = EditorPixels::Compose(native);
                    EXPECT_EQ(native->contentView()->frame().size.width, 400.0f);
                    EXPECT_EQ(native->contentView()->frame().size.height, 250.0f);
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 25, 25, scale), colors[0]);
                    // Both this point and the next lie outside the old 300 x 200 area, so they
                    // show that the added room is really drawn. Square 7, 4 has an odd sum, square
                    // 6, 4 an even one.
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 375, 225, scale), colors[1]);
                    EXPECT_EQ(EditorPixels::ColorAt(picture.get(), native, 325, 225, scale), colors[0]);
                }
                // Giving the window no editor closes the old one while the adapter is still
                // loaded, which the size of 0 x 0 confirms.
                window.SetEditor(nullptr, nullptr, nullptr);
                EXPECT_EQ(editor->GetSize(), C2DSize(0, 0));
            }
        }
    }

    TEST_F(VST3EditorAdapterTest, ResizeRequests)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto* editor = static_cast<CVST3EditorAdapter*>(adapter->GetEditor());
        ASSERT_NE(editor, nullptr);
        CSizeEvents events(*editor);
        // The frame the plug-in was given lets the test send requests in the place of a view.
        V3::IPlugFrame* frame = ViewRecord().frame;
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(editor->Open(Parent()));
        // Only the editor's own view may ask.
        CForeignView foreign;
        // If accepted, this would make the editor 400 x 300 (410 - 10 by 320 - 20) and notify a
        // second time; the count staying at 1 shows that a refused request changes nothing.
        V3::ViewRect rect = {10, 20, 410, 320};
        EXPECT_EQ(frame->resizeView(&foreign, &rect), V3::kInvalidArgument);
        EXPECT_EQ(frame->resizeView(nullptr, &rect), V3::kInvalidArgument);
        EXPECT_EQ(events.m_Count, 1);

        // The plug-in's own view grows at a key.
        Testing::Click(m_Host, AppKit::NSPoint{10, 10});
        Testing::Key("g");
        EXPECT_EQ(editor->GetSize(), C2DSize(400, 250));
        EXPECT_EQ(events.m_Count, 2);
    }

    TEST_F(VST3EditorAdapterTest, FramesAndSizesOfAViewOfItsOwn)
    {
        // The test program's view stands for any view: the adapter is made on it directly.
        CForeignView view;
        // The adapter is reference counted and starts with the one reference the test gives up at
        // the end. It takes its own reference on the view, raising that count from 1 to 2.
        auto* editor = new CVST3EditorAdapter(&view);
        EXPECT_EQ(view.m_Refs, 2u);
        EXPECT_EQ(view.m_Frame, static_cast<V3::IPlugFrame*>(editor));
        {
            // The inner scope ends the counter before the adapter is released below.
            CSizeEvents events(*editor);
            // A side is the far edge minus the near one, held between 0 and 16384. So -5 to 100
            // gives 105, 10 to 0 gives 0 instead of -10, and INT_MIN to INT_MAX, a difference too
            // large for an int, gives 16384.
            struct
            {
                V3::ViewRect rect;
                C2DSize size;
            } const cases[] = {
                {{0, 0, 400, 300}, {400, 300}},
                {{0, 0, 400, 300}, {400, 300}},
                {{10, 10, 0, 0}, {0, 0}},
                {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {16384, 16384}},
                {{-5, 0, 100, 16385}, {105, 16384}},
            };
            std::vector<C2DSize> expected;
            for (const auto& test : cases)
            {
                // Requests take a pointer to a rectangle that is not const, so each case passes a
                // copy. They are accepted although the editor was never opened.
                V3::ViewRect rect = test.rect;
                EXPECT_EQ(editor->resizeView(&view, &rect), V3::kResultOk);
                EXPECT_EQ(editor->GetSize(), test.size);
                // Leaves out a size equal to the one before it, so the five cases expect four
                // notifications.
                if (expected.empty() || expected.back() != test.size)
                    expected.push_back(test.size);
            }
            // Two equal rectangles notify once.
            EXPECT_EQ(events.m_Sizes, expected);
            EXPECT_EQ(editor->resizeView(&view, nullptr), V3::kInvalidArgument);

            // The limit is a setting.
            PluginHost::SetMaxEditorSide(1000);
            // The adapter was made before the limit changed, yet follows it: 5000 is cut to 1000,
            // while 20 is below the limit and stays.
            V3::ViewRect big = {0, 0, 5000, 20};
            editor->resizeView(&view, &big);
            EXPECT_EQ(editor->GetSize(), C2DSize(1000, 20));

            // Closing an editor never opened removes nothing; it tells the size only when it was not 0 x 0.
            const int before = events.m_Count;
            editor->Close();
            EXPECT_EQ(editor->GetSize(), C2DSize(0, 0));
            EXPECT_EQ(events.m_Count, before + 1);
            editor->Close();
            EXPECT_EQ(events.m_Count, before + 1);

            // A module that does not take this platform's views is never attached.
            EXPECT_FALSE(editor->Open(Parent()));
            EXPECT_EQ(view.m_Attached, 0);
        }

        // The adapter answers for the frame and for FUnknown, but not for the view interface it
        // merely holds.
        void* answer = nullptr;
        EXPECT_EQ(editor->queryInterface(V3::IPlugView::iid, &answer), V3::kNoInterface);
        EXPECT_EQ(answer, nullptr);
        ASSERT_EQ(editor->queryInterface(V3::IPlugFrame::iid, &answer), V3::kResultOk);
        EXPECT_EQ(answer, static_cast<V3::IPlugFrame*>(editor));
        // A successful query adds a reference that the caller has to give back; the count of 1
        // checked below depends on both releases.
        static_cast<V3::IPlugFrame*>(answer)->release();
        ASSERT_EQ(editor->queryInterface(V3::FUnknown::iid, &answer), V3::kResultOk);
        static_cast<V3::FUnknown*>(answer)->release();
        EXPECT_EQ(editor->GetRefCount(), 1);
        // Detach returns the reference on the view while the adapter itself still exists, so the
        // view need not wait for the adapter's last release.
        editor->Detach();
        EXPECT_EQ(view.m_Refs, 1u);
        editor->release();
    }

    TEST_F(VST3EditorAdapterTest, AViewThatRefusesToAttach)
    {
        Next().viewAttaches = false;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        IPluginEditor* editor = adapter->GetEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->Open(Parent()));
        // The size it reports is still followed.
        EXPECT_EQ(editor->GetSize(), C2DSize(300, 200));
        // Only a view that was attached is told it was removed.
        editor->Close();
        // The plug-in records the refused attempt as well, so 1 means that attaching was tried,
        // not that it succeeded.
        EXPECT_EQ(ViewRecord().attached, 1);
        EXPECT_EQ(ViewRecord().removed, 0);
        EXPECT_EQ(editor->GetSize(), C2DSize(0, 0));
    }

    TEST_F(VST3EditorAdapterTest, ViewsThatOfferNoEditorOrNoSize)
    {
        // Before attaching the view reports 400 x 300: one notification.
        Next().viewWidth = 400;
        Next().viewHeight = 300;
        {
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            CSizeEvents events(*adapter->GetEditor());
            EXPECT_TRUE(adapter->GetEditor()->Open(Parent()));
            EXPECT_EQ(adapter->GetEditor()->GetSize(), C2DSize(400, 300));
            EXPECT_EQ(events.m_Count, 1);
        }
        // A view that cannot report its size leaves it as it was.
        Next() = P::CSettings();
        // The other settings were just put back to their defaults, so the 400 x 300 of the first
        // part cannot leak into this one.
        Next().viewGetSize = false;
        {
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            EXPECT_TRUE(adapter->GetEditor()->Open(Parent()));
            EXPECT_EQ(adapter->GetEditor()->GetSize(), C2DSize(0, 0));
        }
        // A view without Cocoa views, or no view: no editor.
        for (const bool view : {true, false})
        {
            Next() = P::CSettings();
            // Off in both rounds: the first has a view that refuses Cocoa, the second has no view
            // at all. The plug-in itself loads either way.
            Next().viewNSView = false;
            Next().view = view;
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(adapter->GetEditor(), nullptr);
        }
    }

    TEST_F(VST3EditorAdapterTest, DetachComesBeforeTheControllerEnds)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        ASSERT_TRUE(adapter->GetEditor()->Open(Parent()));
        // Drops the entries of loading and opening, so the log holds the teardown alone.
        ClearLog();
        adapter.reset();
        // The connections are cut first, then the view is removed and deleted, and only then does
        // the controller end, followed by the component.
        const std::vector<std::string> teardown = {
            "controller.disconnect", "component.disconnect", "view.removed",        "view.deleted",
            "controller.terminate",  "controller.deleted",   "component.terminate", "component.deleted"};
        std::vector<std::string> calls;
        // Processing and activation calls are left out, so their place in the teardown is not
        // checked here.
        for (const std::string& entry : Log())
            if (entry.find("setProcessing") == std::string::npos && entry.find("setActive") == std::string::npos)
                calls.push_back(entry);
        EXPECT_EQ(calls, teardown);
        EXPECT_EQ(Parent()->subviews()->count(), 0u);
    }
} // namespace VST3EditorAdapterTest
