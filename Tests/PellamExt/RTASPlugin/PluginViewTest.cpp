/*
 * Drives the plug-in view, its helper and its window inside simulated host windows, and checks
 * what reaches the GUI, the screen and the host. The fixture builds a recording GUI, a process
 * that owns the view helper, and two host windows. A test then hands the process a window port, as
 * a host would. Size and opacity changes start in the GUI, pass through its events to the helper,
 * and end in the view rectangle, the host window or a recorded host command. The last test leaves
 * the fixture's process idle and takes the product's own editor through the C function table
 * instead.
 */
#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "PellamExt/RTASPlugin/CRTASPluginView.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/HIToolbox/MacWindows.h"
#include "Platform/RTAS/CEffectType.h"
#include "Platform/RTAS/PlugInEntry.h"
#include "Platform/RunLoop/Clock.h"
#include "RTASPluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PluginViewTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace HI = Pellam::Platform::HIToolbox;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace RTAS = Pellam::Platform::RTAS;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using Pellam::Core::C2DSize;
    using PellamExt::RTASPlugin::CMyRTASWindow;
    using PellamExt::RTASPlugin::CRTASPluginView;
    using PellamExt::RTASPlugin::CRTASPluginViewHelper;

    // A GUI that records what it is asked and shows a plain view in the parent it was opened in last.
    class CFakeGUI : public virtual Pellam::Audio::Plugin::IPluginGUI
    {
    public:
        // The view is created with a reference that this object owns until its destructor releases
        // it, so it outlives being added to and removed from parents. Its frame has the same 300
        // by 200 as the initial m_Size.
        CFakeGUI() : m_View(AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 300, 200))) {}
        ~CFakeGUI() override { m_View->release(); }

        void Connect(const Pellam::Audio::Plugin::IPluginGUIConnections*) override {}
        Pellam::Core::IEventProvider& GetStateChangedEvent() override { return m_StateChanged; }
        void BeginStateLoad() override {}
        void EndStateLoad() override {}
        C2DSize GetSize() const override { return m_Size; }
        Pellam::Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
        // Records which kind of parent it was given: "open nil" for something that is not a view,
        // "open loose" for a view in no window, and "open" for a view already in a window. The
        // tests tell the parking view from the real window by these words. It fails only when
        // there is no view to add to.
        bool Open(void* parent) override
        {
            auto* view = AppKit::NSObjectCast<AppKit::NSView>(static_cast<ObjC::id>(parent));
            m_Calls.push_back(view == nullptr ? "open nil" : view->window() == nullptr ? "open loose" : "open");
            if (view != nullptr)
                view->addSubview(m_View);
            return view != nullptr;
        }
        // Taking the view out of its parent drops only the parent's reference. The one held since
        // construction remains, so the GUI can be opened again afterwards.
        void Close() override
        {
            m_Calls.push_back("close");
            m_View->removeFromSuperview();
        }
        void SetVisible(bool visible) override { m_Calls.push_back(visible ? "show" : "hide"); }
        bool SetScaleFactor(double) override { return false; }
        double GetOpacity() const override { return m_Opacity; }
        Pellam::Core::IEventProvider& GetOpacityChangedEvent() override { return m_OpacityChanged; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

        // Stores the size before notifying, so a listener that calls GetSize from the event reads
        // the new value. It notifies even when the size is unchanged, which lets a test check that
        // the code under test filters out repeats.
        void Resize(C2DSize size)
        {
            m_Size = size;
            m_SizeChanged.Notify();
        }
        // As with Resize, the value is in place before listeners are told.
        void SetOpacity(double opacity)
        {
            m_Opacity = opacity;
            m_OpacityChanged.Notify();
        }

        // Only Open, Close and SetVisible write here, in call order. Size and opacity queries
        // leave no trace, so tests can compare the whole list exactly.
        std::vector<std::string> m_Calls;
        AppKit::NSView* m_View;
        C2DSize m_Size{300, 200};
        double m_Opacity = 1.0;
        Pellam::Core::CEventProvider m_StateChanged;
        Pellam::Core::CEventProvider m_SizeChanged;
        Pellam::Core::CEventProvider m_OpacityChanged;
    };

    // One command as the host received it. The codes are copied out of the caller's array, so they
    // can be compared after the call has returned.
    struct CHostCommand
    {
        int m_Command;
        std::vector<RTAS::TypeCode> m_Codes;
    };

    // A process of the library with the plug-in view and window over the fake GUI, connected to a host that records
    // its commands.
    class CViewProcess : public RTAS::CEffectProcessRTAS
    {
    public:
        // The helper receives this process while it is still being constructed. The host callbacks
        // are connected only in the body, when every member exists, because HostConnect needs
        // m_Type and a command would be stored in m_Commands.
        explicit CViewProcess(CFakeGUI& gui) : m_GUI(gui), m_Helper(&gui, this)
        {
            // Zeroed first, so the callbacks that are not set below stay null.
            RTASInstanceSetup setup{};
            setup.sampleRate = 44100;
            setup.inputChannels = 2;
            setup.outputChannels = 2;
            // The context leads the static callback back to this object, so the object has to stay
            // at its address. The fixture keeps it on the heap behind a unique_ptr.
            setup.callbacks.context = this;
            setup.callbacks.hostCommand = &HostCommand;
            HostConnect(m_Type, setup, RTAS_PROTOCOL_VERSION);
        }

        RTAS::RTASResult Render(float**, float**, long) override { return RTAS::kResultOK; }
        RTAS::CCustomView* CreateCustomView() override { return new CRTASPluginView(&m_GUI); }
        RTAS::RTASResult GetViewSize(RTAS::SRect* rect) override
        {
            m_Helper.GetSize(rect);
            return RTAS::kResultOK;
        }
        // The base class is given the port first and the helper second, both when attaching and
        // when null detaches. Tests rely on both halves: GetPlugInView answers from the base
        // class, the window comes from the helper.
        void SetViewPort(void* port) override
        {
            CEffectProcess::SetViewPort(port);
            m_Helper.SetViewPort(port);
        }

        // Static because the set-up takes a plain function pointer. The codes are the range from
        // codes to codes + count, so a count of zero stores an empty list.
        static int32_t HostCommand(void* context, int32_t command, const RTASCode* codes, int32_t count)
        {
            auto* process = static_cast<CViewProcess*>(context);
            process->m_Commands.push_back(CHostCommand{command, std::vector<RTAS::TypeCode>(codes, codes + count)});
            return RTAS_OK;
        }

        // Held by reference, and the helper points at the same GUI, so the GUI has to outlive the
        // process.
        CFakeGUI& m_GUI;
        RTAS::CEffectType m_Type{RTAS::MakeTypeCode('t', 'e', 's', 't'), RTAS::MakeTypeCode('p', 'r', 'o', 'd'), 0};
        CRTASPluginViewHelper m_Helper;
        std::vector<CHostCommand> m_Commands;
    };

    // A host with its document window holding the plug-in (a header strip of 24 points above the plug-in's area)
    // and another document window behind it.
    class PluginViewTest : public ::testing::Test
    {
    protected:
        // The fixture's members, the GUI and the process among them, already exist when this runs.
        // The edit window is made first so that the plug-in's host window ends up in front of it,
        // an order the key test depends on.
        void SetUp() override
        {
            Testing::Reset();
            m_Back = MakeHostWindow({100, 100, 500, 700}, "Edit");
            m_Host = MakeHostWindow({200, 300, 600, 800}, "Plug-in");
            // The sides are top, left, bottom and right. A top of -24 puts the content's upper
            // edge at -24 in port coordinates, so the port's zero lies 24 points below it, where
            // the plug-in's area begins.
            const HI::Rect origin{-24, 0, 0, 0};
            HI::SetPortBounds(HI::GetWindowPort(m_Host), &origin);
        }
        void TearDown() override
        {
            // The process goes first, because a test may end with the plug-in window still
            // attached as a child of one of the host windows disposed of below.
            m_Process.reset();
            // m_Other is null except in the test that opens a third window, hence the check.
            for (HI::WindowRef window : {m_Host, m_Back, m_Other})
                if (window != nullptr)
                    HI::DisposeWindow(window);
            Testing::Reset();
            EXPECT_EQ(HI::Testing::GetLiveWindowCount(), 0u);
        }

        // Returns a window that is already shown. The caller keeps it in a fixture member, so that
        // TearDown disposes of it and the live window count comes back to zero.
        static HI::WindowRef MakeHostWindow(HI::Rect bounds, const char* title)
        {
            HI::WindowRef window = nullptr;
            EXPECT_EQ(HI::CreateNewWindow(HI::kDocumentWindowClass, HI::kWindowCloseBoxAttribute, &bounds, &window), 0);
            auto text = Pellam::Platform::CoreFoundation::CFStringCreateWithCString(
                title, Pellam::Platform::CoreFoundation::kCFStringEncodingUTF8);
            HI::SetWindowTitleWithCFString(window, text);
            // The string came from a Create function, so the reference belongs to this code and is
            // given up once the title is set.
            Pellam::Platform::CoreFoundation::CFRelease(text);
            HI::ShowWindow(window);
            return window;
        }

        // Gives null while the helper has no window open, and tests use that to check the detached
        // state.
        AppKit::NSWindow* PluginWindow()
        {
            return AppKit::NSObjectCast<AppKit::NSWindow>(Helper().GetWindow().GetNativeHandle());
        }
        CRTASPluginViewHelper& Helper() { return m_Process->m_Helper; }

        // Members are destroyed in reverse order, so the clock and the autorelease pool outlive
        // the GUI and the process. Objects autoreleased while those two are torn down still find a
        // pool.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        HI::WindowRef m_Back = nullptr;
        HI::WindowRef m_Host = nullptr;
        HI::WindowRef m_Other = nullptr;
        CFakeGUI m_GUI;
        // Declared after m_GUI because it is built with a reference to it.
        std::unique_ptr<CViewProcess> m_Process = std::make_unique<CViewProcess>(m_GUI);
    };

    // A host may ask for the size before it offers a port. The GUI is then opened in a view that
    // belongs to no window, without being shown, and the helper still counts as detached.
    TEST_F(PluginViewTest, SizeBeforeAnyPortOpensTheGUIInTheParkingView)
    {
        // Filled with values that differ from the expected ones, so a side left unwritten would
        // show up.
        RTAS::SRect rect{1, 2, 3, 4};
        EXPECT_EQ(m_Process->GetViewSize(&rect), RTAS::kResultOK);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.bottom, 200);
        EXPECT_EQ(rect.right, 300);
        EXPECT_EQ(m_GUI.m_Calls, std::vector<std::string>{"open loose"});
        EXPECT_FALSE(Helper().IsAttached());
        EXPECT_EQ(PluginWindow(), nullptr);
        // Sides the host's rectangle cannot hold are held at the limit rather than wrapped.
        m_GUI.m_Size = C2DSize(70000, -3);
        // m_Size was changed without a notification, so this also checks that the size is read
        // from the GUI on each request. The width of 70000 is cut to the limit and the height of
        // -3 is raised to 0.
        m_Process->GetViewSize(&rect);
        EXPECT_EQ(rect.right, CRTASPluginViewHelper::kDefaultMaxViewSide);
        EXPECT_EQ(rect.bottom, 0);
        // The limit can be changed on the helper: the same width of 70000 now gives 1000.
        Helper().SetMaxViewSide(1000);
        m_Process->GetViewSize(&rect);
        EXPECT_EQ(rect.right, 1000);
    }

    // No size was asked for beforehand, so the GUI opens straight in the window, with no "open
    // loose" entry, and is shown only after that.
    TEST_F(PluginViewTest, PortPlacesTheWindowAtTheContentOriginPlusThePortOffset)
    {
        m_Process->SetViewPort(HI::GetWindowPort(m_Host));
        ASSERT_TRUE(Helper().IsAttached());
        AppKit::NSWindow* window = PluginWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(m_GUI.m_Calls, (std::vector<std::string>{"open", "show"}));
        EXPECT_EQ(window->parentWindow(), HI::GetWindowFace(m_Host));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->title()->GetText(), CMyRTASWindow::kTitle);
        // In the toolkit's screen coordinates: the host's content origin, 24 points down.
        const Pellam::Core::C2DPoint content =
            Pellam::GUI::GUIUtils::GetWidgetScreenPosition(HI::GetWindowFace(m_Host)->contentView());
        const Pellam::Core::C2DPoint position = Pellam::GUI::GUIUtils::GetWindowScreenPosition(window);
        EXPECT_EQ(position.GetX(), content.GetX());
        // The port's top is -24, so its zero point is 24 points below the content origin.
        EXPECT_EQ(position.GetY(), content.GetY() + 24);
        EXPECT_FLOAT_EQ(window->frame().size.width, 300);
        EXPECT_FLOAT_EQ(window->frame().size.height, 200);
        // The GUI's view is in the window's content.
        EXPECT_EQ(m_GUI.m_View->window(), window);
        // Above the host's window on screen.
        EXPECT_EQ(Testing::WindowAt(Testing::ContentToScreen(HI::GetWindowFace(m_Host), AppKit::NSPoint{10, 30})),
                  window);
        EXPECT_FLOAT_EQ(HI::GetWindowFace(m_Host)->alphaValue(), 1.0f);
        // The GUI's opacity is applied to the host's window, not just to the plug-in's own.
        m_GUI.SetOpacity(0.25);
        EXPECT_FLOAT_EQ(HI::GetWindowFace(m_Host)->alphaValue(), 0.25f);
    }

    // Follows one resize from the GUI to the view rectangle, the window's content and a single
    // host command, and checks that nothing is sent when no port is set.
    TEST_F(PluginViewTest, SizeChangesReachTheHostOnlyWhileAttached)
    {
        // Detached: nothing.
        m_GUI.Resize(C2DSize(500, 300));
        EXPECT_TRUE(m_Process->m_Commands.empty());
        // Puts the size back, so that the view opens at 300 by 200 and the later change to 600 by
        // 400 is a real one.
        m_GUI.Resize(C2DSize(300, 200));

        m_Process->SetViewPort(HI::GetWindowPort(m_Host));
        ASSERT_NE(m_Process->GetPlugInView(), nullptr);
        m_GUI.Resize(C2DSize(600, 400));
        const RTAS::SRect& rect = m_Process->GetPlugInView()->GetViewSize();
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.bottom, 400);
        EXPECT_EQ(rect.right, 600);
        ASSERT_EQ(m_Process->m_Commands.size(), 1u);
        EXPECT_EQ(m_Process->m_Commands[0].m_Command, 38);
        const std::vector<RTAS::TypeCode> codes = {
            RTAS::MakeTypeCode('S', 'E', 'T', 'V'), RTAS::MakeTypeCode('W', 'N', 'R', 'S'),
            RTAS::MakeTypeCode('D', 'G', 'D', 'N'), RTAS::MakeTypeCode('P', 'r', 'o', 'c')};
        EXPECT_EQ(m_Process->m_Commands[0].m_Codes, codes);
        // The window's content follows the GUI as well, so its view is not clipped to the old
        // size.
        EXPECT_FLOAT_EQ(PluginWindow()->contentView()->frame().size.width, 600);
        EXPECT_FLOAT_EQ(PluginWindow()->contentView()->frame().size.height, 400);
        // The same size again asks nothing.
        m_GUI.Resize(C2DSize(600, 400));
        EXPECT_EQ(m_Process->m_Commands.size(), 1u);
        // Two notifications arrived while attached, but only the one with a new size updated the
        // view.
        EXPECT_EQ(m_Process->GetPlugInView()->GetUpdateCount(), 1);
    }

    // Moving to another port keeps the window object and changes its parent. Only a null port
    // closes it, and the GUI with it.
    TEST_F(PluginViewTest, SecondPortReparentsTheSameWindowAndNullCloses)
    {
        m_Process->SetViewPort(HI::GetWindowPort(m_Host));
        AppKit::NSWindow* window = PluginWindow();
        ASSERT_NE(window, nullptr);
        // Stored in the fixture member so that TearDown disposes of it.
        m_Other = MakeHostWindow({50, 900, 450, 1300}, "Other");
        m_Process->SetViewPort(HI::GetWindowPort(m_Other));
        EXPECT_EQ(PluginWindow(), window);
        EXPECT_EQ(window->parentWindow(), HI::GetWindowFace(m_Other));
        // AppKit reports a window without children as null, not as an empty array.
        EXPECT_EQ(HI::GetWindowFace(m_Host)->childWindows(), nullptr);
        // The first host window is no longer wrapped: only the second is among the application's windows.
        EXPECT_EQ(Helper().GetHostWindowWrapper(), HI::GetWindowFace(m_Other));

        m_Process->SetViewPort(nullptr);
        EXPECT_FALSE(Helper().IsAttached());
        EXPECT_EQ(PluginWindow(), nullptr);
        EXPECT_EQ(m_Process->GetPlugInView(), nullptr);
        EXPECT_EQ(m_GUI.m_Calls.back(), "close");
        EXPECT_EQ(Helper().GetHostWindowWrapper(), nullptr);
        // A size change now is not passed on.
        m_GUI.Resize(C2DSize(10, 10));
        // The list has been empty since the start, so neither attaching, moving nor closing sent a
        // command.
        EXPECT_TRUE(m_Process->m_Commands.empty());
        // A port of no window changes nothing.
        m_Process->SetViewPort(HI::GetWindowPort(nullptr));
        EXPECT_FALSE(Helper().IsAttached());
    }

    // A key pressed in the plug-in's window is passed to the frontmost host document window that
    // does not hold a plug-in. From front to back the order is the sibling, the plug-in's window
    // with its host, and the edit window.
    TEST_F(PluginViewTest, KeysGoToTheHostsFrontDocumentWindowOnce)
    {
        m_Process->SetViewPort(HI::GetWindowPort(m_Host));
        AppKit::NSWindow* window = PluginWindow();
        ASSERT_NE(window, nullptr);
        // Another instance's plug-in window, in front of everything: skipped by its title.
        AppKit::NSWindow* sibling = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, 50, 50), 1);
        // The test closes and releases the window itself at the end. If closing released it too,
        // the later release would be one too many.
        sibling->setReleasedWhenClosed(ObjC::NO);
        AppKit::NSString* title = AppKit::NSString::Create(CMyRTASWindow::kTitle);
        // The shared title is what marks a window as belonging to a plug-in, so the sibling has to
        // carry exactly this text.
        sibling->setTitle(title);
        title->release();
        sibling->orderFront(nullptr);

        window->makeKeyWindow();
        ASSERT_TRUE(window->isKeyWindow());
        Testing::Key("k");
        // The host's own plug-in window is wrapped, at the plug-in's level: the key goes to the edit window.
        EXPECT_TRUE(HI::Testing::TakeReceivedKeys(m_Host).empty());
        // Taking the keys also empties the list, which is why the second check further down sees
        // only "j".
        EXPECT_EQ(HI::Testing::TakeReceivedKeys(m_Back), std::vector<std::string>{"k"});
        EXPECT_TRUE(HI::IsWindowActive(m_Back));

        // A host that sends the key back: the plug-in drops it instead of forwarding it again.
        int echoes = 0;
        // The handler feeds the event straight back into the plug-in's window. If it were
        // forwarded again, this handler would run again and the count would exceed 1.
        HI::Testing::SetKeyHandler(m_Back, [&](AppKit::NSEvent* event) {
            ++echoes;
            window->sendEvent(event);
        });
        // The first key left the edit window active, so the plug-in's window has to be made key
        // once more.
        window->makeKeyWindow();
        Testing::Key("j");
        EXPECT_EQ(echoes, 1);
        EXPECT_EQ(HI::Testing::TakeReceivedKeys(m_Back), std::vector<std::string>{"j"});
        // The handler refers to local variables of this test, so it is removed before they go out
        // of scope.
        HI::Testing::SetKeyHandler(m_Back, nullptr);
        sibling->close();
        sibling->release();
    }

    // The product's editor through the protocol, as a host reaches it: size, port, a resize request when the editor
    // grows, and an older host that has no commands and whose shorter set-up is never read past.
    TEST_F(PluginViewTest, TheProtocolCarriesTheViewAndItsResizeRequests)
    {
        const RTASPlugInInterface& table = RTASPluginTestSupport::Table();
        struct CHost
        {
            static int32_t Command(void* context, int32_t command, const RTASCode*, int32_t count)
            {
                // Packs command and count into one number: command 38 with 4 codes becomes 384.
                static_cast<CHost*>(context)->m_Commands.push_back(command * 10 + count);
                return RTAS_OK;
            }
            std::vector<int> m_Commands;
        };
        // Both turns run the same steps with the same editor. Only the length of the set-up and
        // the expected commands differ.
        for (const std::uint32_t version : {RTAS_PROTOCOL_VERSION, RTAS_PROTOCOL_OLDEST_VERSION})
        {
            SCOPED_TRACE(version);
            ASSERT_EQ(NewMachOPlugIn(version), &table);
            CHost host;
            RTASInstanceSetup setup = RTASPluginTestSupport::MakeSetup(2, 2);
            setup.callbacks.context = &host;
            setup.callbacks.hostCommand = &CHost::Command;
            // An older host's set-up ends before the callbacks it does not know.
            const std::size_t size =
                version >= 2 ? sizeof setup
                             : offsetof(RTASInstanceSetup, callbacks) + offsetof(RTASHostCallbacks, hostCommand);
            // Allocated at exactly that size, so reading beyond an older host's set-up would leave
            // the allocation instead of quietly finding the full structure.
            const auto copy = std::make_unique<unsigned char[]>(size);
            std::memcpy(copy.get(), &setup, size);
            RTASInstance* instance = nullptr;
            ASSERT_EQ(table.CreateInstance(1, reinterpret_cast<const RTASInstanceSetup*>(copy.get()), &instance),
                      RTAS_OK);
            ASSERT_EQ(table.Prepare(instance), RTAS_OK);

            RTASRect rect{};
            EXPECT_EQ(table.GetViewSize(instance, &rect), RTAS_OK);
            EXPECT_EQ(rect.bottom, 200);
            EXPECT_EQ(rect.right, 300);
            EXPECT_EQ(table.SetViewPort(instance, HI::GetWindowPort(m_Host)), RTAS_OK);
            Testing::ProcessEvents();
            // A click on the editor gives its window the keys; "+" makes it 400 by 250.
            const AppKit::NSPoint inside{50, 24 + 50};
            Testing::Click(HI::GetWindowFace(m_Host), inside);
            Testing::Key("+");
            EXPECT_EQ(table.GetViewSize(instance, &rect), RTAS_OK);
            EXPECT_EQ(rect.bottom, 250);
            EXPECT_EQ(rect.right, 400);
            // The editor grows under both versions, and the size query reports it. Only the newer
            // host is also sent the request; the older one learns the size by asking.
            EXPECT_EQ(host.m_Commands, version >= 2 ? std::vector<int>{384} : std::vector<int>{});
            // The port is taken away before the instance is destroyed, so the editor's window is
            // closed while its instance still exists.
            EXPECT_EQ(table.SetViewPort(instance, nullptr), RTAS_OK);
            table.DestroyInstance(instance);
        }
        ASSERT_EQ(NewMachOPlugIn(RTAS_PROTOCOL_VERSION), &table);
        // Versions above the current one and version 0 get no table, so a host can tell that they
        // are not supported.
        EXPECT_EQ(NewMachOPlugIn(RTAS_PROTOCOL_VERSION + 1), nullptr);
        EXPECT_EQ(NewMachOPlugIn(0), nullptr);
        RTASRect rect{};
        EXPECT_EQ(table.GetViewSize(nullptr, &rect), RTAS_BAD_ARGUMENT);
        EXPECT_EQ(table.SetViewPort(nullptr, nullptr), RTAS_BAD_ARGUMENT);
    }
} // namespace PluginViewTest
