/*
 * Drives CPluginEditorWindow with a fake editor that writes its Open and Close calls into a log,
 * so the tests can compare the order of calls across two editors. The fixture makes a 300 by 200
 * main widget that serves both as the window's constructor argument and as the host widget whose
 * native window becomes the parent. Time comes from the fixture's clock and input from synthetic
 * AppKit events, pumped by hand. The scenario table runs its actions on a fresh window per row,
 * then destroys that window and checks which editor was closed by that. In all the tests the
 * editors are declared before the window, because destroying the window calls Close on the editor
 * still open in it.
 */
#include "GUI/Fixtures/WidgetFixture.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Audio/PluginHost/CPluginEditorWindow.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/IEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PluginEditorWindowTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;
    namespace Plugin = Pellam::Audio::Plugin;
    using Core::C2DRectangle;
    using Core::C2DSize;
    using Pellam::Audio::PluginHost::CPluginEditorWindow;
    using CLog = std::vector<std::string>;

    // An editor that writes what it is asked into a log; it opens in the view it is given, with a size of its own.
    class CTestEditor : public Plugin::IPluginEditor
    {
    public:
        // The log is held by reference and may be shared by several editors, so it has to outlive
        // them; the name tells their entries apart.
        CTestEditor(CLog& log, std::string name, C2DSize size) : m_Log(log), m_Name(std::move(name)), m_Size(size) {}

        C2DSize GetSize() const override { return m_Size; }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
        // The call is logged before the result is returned, so a refused open shows up in the log
        // as well.
        bool Open(void* parent) override
        {
            m_Log.push_back(m_Name + " open");
            m_Parent = parent;
            return m_OpenResult;
        }
        void Close() override
        {
            m_Log.push_back(m_Name + " close");
            m_Parent = nullptr;
        }
        // Refusing both size and scale requests leaves Resize as the one way this editor's size
        // changes.
        bool SetSize(const C2DSize&) override { return false; }
        bool SetScaleFactor(double) override { return false; }
        void Idle() override { ++m_Idles; }

        // The new size is stored before the event fires, so a listener that calls GetSize from its
        // handler reads the new value.
        void Resize(C2DSize size)
        {
            m_Size = size;
            m_SizeChanged.Notify();
        }

        // Set to false before opening to play an editor that fails to open.
        bool m_OpenResult = true;
        void* m_Parent = nullptr;
        int m_Idles = 0;

    private:
        CLog& m_Log;
        std::string m_Name;
        C2DSize m_Size;
        Core::CEventProvider m_SizeChanged;
    };

    // The plug-in's main widget: counts the keys that reach it and may hand each back to the editor window.
    class CForwardTarget : public virtual GUI::IKeyboardTarget
    {
    public:
        // Counts before sending the event back, so a delivery nested inside SendTo is counted too.
        // Nothing here ends the loop while m_HandBackTo is set; the editor window has to stop it.
        bool OnKeyDown(const GUI::IKeyEvent& event) override
        {
            ++m_Downs;
            if (m_HandBackTo != nullptr)
                event.GetNativeEvent().SendTo(m_HandBackTo);
            return true;
        }
        bool OnKeyUp(const GUI::IKeyEvent&) override
        {
            ++m_Ups;
            return true;
        }
        bool OnKeyChar(const GUI::IKeyEvent&) override { return true; }
        bool WantsKey(const GUI::IKeyEvent&) override { return true; }
        bool OnFocusGained(const GUI::IEvent&) override { return true; }
        bool OnFocusLost(const GUI::IEvent&) override { return true; }

        int m_Downs = 0;
        int m_Ups = 0;
        // Native window that receives the key again; null keeps the key here.
        ObjC::id m_HandBackTo = nullptr;
    };

    // Stands in for the plug-in's main widget by exposing its own counting target, so keys the
    // editor window passes on can be read from m_Keys.
    class CMainWidget : public WidgetFixture::CTestWidget
    {
    public:
        GUI::IKeyboardTarget& GetKeyboardTarget() override { return m_Keys; }
        CForwardTarget m_Keys;
    };

    class PluginEditorWindowTest : public WidgetFixture::CWidgetTest
    {
    protected:
        void SetUp() override
        {
            CWidgetTest::SetUp();
            // Making the widget gives it a native window, which is what lets an editor window
            // opened with &m_Main as host find a parent.
            Make(m_Main, C2DRectangle(0, 0, 300, 200));
        }

        // Meaningful while the window is created; the scenario loop checks IsCreated before using
        // it.
        AppKit::NSWindow* Native(const CPluginEditorWindow& window) const
        {
            return static_cast<AppKit::NSWindow*>(window.GetNativeHandle());
        }
        // Measures the content view rather than the whole window, so the title bar does not enter
        // into the comparison with the editor's size.
        C2DSize ContentSize(const CPluginEditorWindow& window) const
        {
            const AppKit::NSRect frame = Native(window)->contentView()->frame();
            return C2DSize(static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
        }

        CLog m_Log;
        CMainWidget m_Main;
        // The second text is the one titles are built from: with the prefix "Slot 2: " the window
        // reads "Slot 2: Delay Line".
        Pellam::Audio::DSP::CFilterProductInfo m_Product{"", "Delay Line", "", "", "", 13, ""};
    };

    TEST_F(PluginEditorWindowTest, OpensTheEditorInItsContentViewAboveTheHostWindow)
    {
        CTestEditor editor(m_Log, "a", C2DSize(320, 240));
        CPluginEditorWindow window(&m_Main);
        // Set before opening, so this also checks that a prefix stored without a native window
        // reaches the title later.
        window.SetTitlePrefix("Slot 2: ");
        EXPECT_FALSE(window.IsVisible());
        ASSERT_TRUE(window.Open(&editor, &m_Product, &m_Main));
        EXPECT_EQ(m_Log, CLog{"a open"});
        AppKit::NSWindow* native = Native(window);
        EXPECT_EQ(editor.m_Parent, native->contentView());
        EXPECT_EQ(ContentSize(window), C2DSize(320, 240));
        EXPECT_EQ(std::string(window.GetTitle()), "Slot 2: Delay Line");
        EXPECT_EQ(window.GetParentWindow(), m_Window);
        // Titled, closable and minimisable; not resizable, and its zoom button does nothing.
        EXPECT_EQ(native->styleMask(),
                  static_cast<unsigned long>(AppKit::NSWindowStyleMaskTitled | AppKit::NSWindowStyleMaskClosable |
                                             AppKit::NSWindowStyleMaskMiniaturizable));
        AppKit::NSView* zoom = native->standardWindowButton(AppKit::NSWindowZoomButton);
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(ObjC::Send<ObjC::BOOL>(zoom, ObjC::sel_registerName("isEnabled")), ObjC::NO);
        // Still hidden: the slot shows it.
        EXPECT_EQ(native->isVisible(), ObjC::NO);

        // The editor gets its idle time every 50 ms while the window exists.
        for (int tick = 0; tick < 10; ++tick)
        {
            // Advancing one period and then pumping events gives each tick its own delivery, so
            // ten rounds must yield exactly ten idle calls.
            m_Clock.Advance(CPluginEditorWindow::kIdlePeriodMs);
            Testing::ProcessEvents();
        }
        EXPECT_EQ(editor.m_Idles, 10);

        // The user's close box closes the editor, and idling stops.
        window.Show(true);
        Testing::ClickCloseBox(native);
        EXPECT_FALSE(window.IsCreated());
        EXPECT_EQ(m_Log, (CLog{"a open", "a close"}));
        // 500 ms is ten more periods of 50 ms, enough for a timer still running to push the count
        // past 10.
        m_Clock.Advance(500);
        Testing::ProcessEvents();
        EXPECT_EQ(editor.m_Idles, 10);
    }

    // One scenario of the window's life, what the editors were asked and how the window stands after it.
    struct CScenario
    {
        const char* m_Name;
        // Returns the outcome with further checks folded in: where false is expected they are
        // joined by "or", where true is expected by "and", so a failed check flips the result.
        std::function<bool(CPluginEditorWindow&, CTestEditor& a, CTestEditor& b, GUI::IWidget& host)> m_Act;
        bool m_Result;
        // The log as it stands before the window is deleted; the close caused by deletion is
        // checked separately.
        CLog m_Calls;
        bool m_Created;
        bool m_Visible;
        const char* m_Title;
    };

    TEST_F(PluginEditorWindowTest, EdgeCases)
    {
        // A local copy of the pointer lets the lambdas capture it by value without capturing the
        // test object.
        const auto product = &m_Product;
        const CScenario scenarios[] = {
            {"a host widget without a native window: nothing attached",
             [](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget&) {
                 // Never passed to Make, so it has no native window to attach to.
                 WidgetFixture::CTestWidget unmade;
                 const bool result = window.Open(&a, nullptr, &unmade);
                 // False needs both a refused open and no editor left in the window.
                 return result || window.GetEditor() != nullptr;
             },
             false,
             {},
             false,
             false,
             ""},
            {"a null editor closes the previous one and its window",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget& host) {
                 window.Open(&a, product, &host);
                 // Returns false although the old editor is closed properly, since no editor is
                 // open afterwards. The title text outlives the native window.
                 return window.SetEditor(nullptr, product, host.GetOwningNativeWindow());
             },
             false,
             {"a open", "a close"},
             false,
             false,
             "Delay Line"},
            {"replacing the editor of a visible window keeps it visible",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor& b, GUI::IWidget& host) {
                 window.Open(&a, product, &host);
                 window.Show(true);
                 // The expected log puts "a close" before "b open": the old editor has left before
                 // the new one is opened.
                 return window.Open(&b, product, &host);
             },
             true,
             {"a open", "a close", "b open"},
             true,
             true,
             "Delay Line"},
            {"replacing the editor of a hidden window keeps it hidden",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor& b, GUI::IWidget& host) {
                 window.Open(&a, product, &host);
                 // SetEditor takes the native parent window directly, where Open takes the host
                 // widget.
                 return window.SetEditor(&b, product, host.GetOwningNativeWindow());
             },
             true,
             {"a open", "a close", "b open"},
             true,
             false,
             "Delay Line"},
            {"a plug-in without product information",
             [](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget& host) {
                 window.SetTitlePrefix("FX: ");
                 // Without product information the name falls back to "Plug-In", and the prefix
                 // still goes in front of it.
                 return window.Open(&a, nullptr, &host);
             },
             true,
             {"a open"},
             true,
             false,
             "FX: Plug-In"},
            {"the stored prefix again leaves the title alone",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget& host) {
                 window.SetTitlePrefix("FX: ");
                 const bool result = window.Open(&a, product, &host);
                 window.SetTitle("Renamed");
                 // A title composed again would read "FX: Delay Line"; keeping "Renamed" shows
                 // that an unchanged prefix does nothing.
                 window.SetTitlePrefix("FX: ");
                 return result;
             },
             true,
             {"a open"},
             true,
             false,
             "Renamed"},
            {"an editor that does not open: its window goes again",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget& host) {
                 a.m_OpenResult = false;
                 const bool result = window.Open(&a, product, &host);
                 // The editor is closed even though its Open returned false, and the window still
                 // reports it through GetEditor after the native window is gone.
                 return result || window.GetEditor() != &a;
             },
             false,
             {"a open", "a close"},
             false,
             false,
             "Delay Line"},
            {"no host widget: a window of its own",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget&) {
                 return window.Open(&a, product, nullptr) && window.GetParentWindow() == nullptr;
             },
             true,
             {"a open"},
             true,
             false,
             "Delay Line"},
            {"destroying the native window closes the editor first",
             [product](CPluginEditorWindow& window, CTestEditor& a, CTestEditor&, GUI::IWidget& host) {
                 const bool result = window.Open(&a, product, &host);
                 // Destroys the native part while the C++ window lives on, still naming its editor
                 // but with nothing open in it.
                 window.DestroySystemObject();
                 return result && window.GetEditor() == &a;
             },
             true,
             {"a open", "a close"},
             false,
             false,
             "Delay Line"},
        };
        for (const CScenario& scenario : scenarios)
        {
            SCOPED_TRACE(scenario.m_Name);
            // Hides the fixture's m_Log so that a row starts with an empty log. It is declared
            // before the editors, which refer to it, and they before the window, which closes
            // them.
            CLog log;
            CTestEditor a(log, "a", C2DSize(200, 100));
            CTestEditor b(log, "b", C2DSize(250, 120));
            // Declared outside the inner block so that it is still readable once the window has
            // been deleted.
            Plugin::IPluginEditor* attached = nullptr;
            {
                CPluginEditorWindow window(&m_Main);
                EXPECT_EQ(scenario.m_Act(window, a, b, m_Main), scenario.m_Result);
                EXPECT_EQ(log, scenario.m_Calls);
                EXPECT_EQ(window.IsCreated(), scenario.m_Created);
                EXPECT_EQ(window.IsVisible(), scenario.m_Visible);
                if (window.IsCreated())
                {
                    EXPECT_EQ(Native(window)->isVisible() != ObjC::NO, scenario.m_Visible);
                }
                EXPECT_EQ(std::string(window.GetTitle()), scenario.m_Title);
                // GetEditor may name an editor that is already closed, as after
                // DestroySystemObject, so IsCreated decides whether a further close is due.
                attached = window.IsCreated() ? window.GetEditor() : nullptr;
                // Drops the calls already compared, leaving just those made by the window's
                // destructor.
                log.clear();
            }
            // Deleting the window closes the editor still open in it, and nothing else.
            EXPECT_EQ(log, attached == nullptr ? CLog{} : CLog{attached == &a ? "a close" : "b close"});
        }
    }

    TEST_F(PluginEditorWindowTest, TheContentFollowsTheAttachedEditorOnly)
    {
        CTestEditor first(m_Log, "a", C2DSize(200, 100));
        CTestEditor second(m_Log, "b", C2DSize(250, 120));
        CPluginEditorWindow window(&m_Main);
        ASSERT_TRUE(window.Open(&first, &m_Product, &m_Main));
        first.Resize(C2DSize(400, 250));
        EXPECT_EQ(ContentSize(window), C2DSize(400, 250));

        ASSERT_TRUE(window.Open(&second, &m_Product, &m_Main));
        EXPECT_EQ(ContentSize(window), C2DSize(250, 120));
        // The first editor was replaced, so its 500 by 300 must leave the content at the second
        // editor's 250 by 120.
        first.Resize(C2DSize(500, 300));
        EXPECT_EQ(ContentSize(window), C2DSize(250, 120));
        second.Resize(C2DSize(260, 130));
        EXPECT_EQ(ContentSize(window), C2DSize(260, 130));
    }

    TEST_F(PluginEditorWindowTest, KeysGoToThePluginsMainWidgetAndComeBackAtMostOnce)
    {
        CTestEditor editor(m_Log, "a", C2DSize(200, 100));
        CPluginEditorWindow window(&m_Main);
        ASSERT_TRUE(window.Open(&editor, &m_Product, &m_Main));
        // The window is shown and given focus before the synthetic key is sent, so that the key
        // lands in it and not in the host window.
        window.Show(true);
        window.SetFocus(true);
        Testing::Key("k");
        EXPECT_EQ(m_Main.m_Keys.m_Downs, 1);
        EXPECT_EQ(m_Main.m_Keys.m_Ups, 1);

        // The main widget hands each key back to the editor window: it is forwarded twice, then dropped.
        m_Main.m_Keys.m_HandBackTo = window.GetNativeHandle();
        Testing::KeyDown("k");
        // From 1, the first forward makes 2, and handing it back brings a second forward, making
        // 3; the next hand-back goes no further.
        EXPECT_EQ(m_Main.m_Keys.m_Downs, 3);
        m_Main.m_Keys.m_HandBackTo = nullptr;
        Testing::KeyDown("k");
        // One more key adds exactly one, so the limit on forwarding applies to a single key and
        // does not linger after it.
        EXPECT_EQ(m_Main.m_Keys.m_Downs, 4);
    }
} // namespace PluginEditorWindowTest
