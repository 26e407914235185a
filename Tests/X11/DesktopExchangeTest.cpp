// The product among the other programs of a display (a virtual frame buffer: scripts/test.sh runs this program under
// xvfb-run): what the harness copies is what xclip reads from the clipboard, what xclip puts there pastes into a
// field, and a file dragged by a drag-and-drop source of the test's own onto the convolver's file row of its editor is
// the module's impulse, while what the row cannot load shows as refused to the source. Real time throughout.

#include "Skins/SkinsTestSupport.h"
#include "X11/DisplayTestSupport.h"

#include "Pellam/AppEngine/CCustomActionWrapper.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleCatalogue.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Pellam/Audio/PluginHost/CPluginEditorWindow.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginAction.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/SkinUI/CGUISkinWidget.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSPasteboard.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Presenter.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/X11/X11Presenter.h"
#include "Platform/X11/X11Selection.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/ProductDefinition.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DesktopExchangeTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace Presenter = Pellam::Platform::AppKit::Presenter;
    namespace DM = Pellam::DataModel;
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace PluginHost = Pellam::Audio::PluginHost;
    namespace RunLoop = Pellam::Platform::RunLoop;
    namespace fs = std::filesystem;

    using namespace DisplayTestSupport;

    // A program of the display, run with its standard input from text and its standard output taken.
    struct CRun
    {
        int m_Status = -1;
        std::string m_Output;
    };
    CRun RunProgram(const std::vector<std::string>& arguments, const std::string& input = std::string())
    {
        CRun run;
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return run;
        // Made before the fork: the child of a process with threads may not allocate.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        if (!input.empty())
            static_cast<void>(::write(in[1], input.data(), input.size()));
        ::close(in[1]);
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
            run.m_Output.append(buffer, static_cast<std::size_t>(got));
        ::close(out[0]);
        ::waitpid(child, &run.m_Status, 0);
        return run;
    }

    bool HasXclip()
    {
        return RunProgram({"sh", "-c", "command -v xclip"}).m_Status == 0;
    }

    // xclip owning the clipboard with the text, in the foreground until the test ends it; its process.
    pid_t OfferWithXclip(const std::string& text)
    {
        int in[2] = {-1, -1};
        if (::pipe(in) != 0)
            return -1;
        const pid_t xclip = ::fork();
        if (xclip == 0)
        {
            ::dup2(in[0], 0);
            ::close(in[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("xclip", "xclip", "-i", "-quiet", "-selection", "clipboard", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        if (xclip > 0)
            static_cast<void>(::write(in[1], text.data(), text.size()));
        ::close(in[1]);
        return xclip;
    }

    void EndProcess(pid_t& child)
    {
        if (child > 0)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        child = -1;
    }

    // ---- The clipboard, between the harness's editor mode and xclip.

    class DesktopClipboard : public CHarnessOnDisplayTest
    {
    protected:
        // The host's window in the harness: its title bar and strip above the plug-in's view.
        static constexpr int kTitleBar = 22;
        static constexpr int kHeader = 24;
        // The mixer's "Freq 1-2" field, in points of the plug-in's view.
        static constexpr int kFieldX = 131;
        static constexpr int kFieldY = 187;

        void SetUp() override
        {
            CHarnessOnDisplayTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            if (!HasXclip())
                GTEST_SKIP() << "xclip is not installed (scripts/install-deps.sh installs it)";
        }
        void TearDown() override
        {
            EndEarlierHarnesses();
            EndProcess(m_Xclip);
            CHarnessOnDisplayTest::TearDown();
        }

        // The harness's editor mode on the display, with a script and further arguments; back once the script has
        // run. A harness started before keeps running (and is ended with the test).
        void StartHarness(const std::string& script = std::string(), const std::vector<std::string>& extra = {})
        {
            if (m_Harness.IsStarted())
                m_Earlier.push_back(std::move(m_Harness));
            const std::string name = std::to_string(m_Earlier.size());
            const std::string scriptPath = m_Folder.Path() + "/script" + name + ".txt";
            std::ofstream(scriptPath) << script;
            const std::string bundle = std::string(PELLAM_TEST_BUNDLES_DIR) + "/QM Zarvelo 2 (Mono).so";
            std::vector<std::string> arguments{"--editor", bundle, "--events", scriptPath};
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            ASSERT_TRUE(m_Harness.Start(arguments, m_Folder.Path(), m_Folder.Path() + "/output" + name + ".txt"));
            ASSERT_TRUE(WaitFor([this] {
                return (m_Host = FindWindow(m_Display, "Plug-in: QM Zarvelo 2 (Mono).so")) != 0 &&
                       Output().find("display: showing the host window") != std::string::npos;
            })) << Output();
            std::tie(m_HostX, m_HostY) = RootOrigin(m_Display, m_Host);
        }

        void EndEarlierHarnesses() { m_Earlier.clear(); }

        // Ends the harness as a user does, by the host window's close request; what it printed.
        std::string CloseHarness()
        {
            EXPECT_TRUE(m_Harness.Close(m_Display, m_Host));
            return Output();
        }

        void ClickField() { ClickAt(m_Display, m_HostX + kFieldX, m_HostY + kTitleBar + kHeader + kFieldY); }

        static std::string ReadClipboard(const char* target = "UTF8_STRING")
        {
            return RunProgram({"xclip", "-o", "-selection", "clipboard", "-t", target}).m_Output;
        }

        // xclip owning the clipboard with text, until the test ends it.
        void Offer(const std::string& text)
        {
            m_Xclip = OfferWithXclip(text);
            ASSERT_GT(m_Xclip, 0);
            ASSERT_TRUE(WaitFor([&] { return ReadClipboard() == text; }));
        }

        std::vector<CHarness> m_Earlier;
        pid_t m_Xclip = -1;
        Window m_Host = 0;
        int m_HostX = 0;
        int m_HostY = 0;
    };

    TEST_F(DesktopClipboard, WhatTheEditorCopiesIsTheDisplaysAndWhatAnotherProgramCopiedPastesIntoAField)
    {
        StartHarness();
        // A click in the field edits it, Command-A selects its value, Command-C copies it (again until the window,
        // which shows itself as the harness starts, has taken them).
        EXPECT_TRUE(WaitFor([] { return ReadClipboard() == "80.0 Hz"; },
                            [this] {
                                ClickField();
                                PressKey(m_Display, XK_a, XK_Super_L);
                                PressKey(m_Display, XK_c, XK_Super_L);
                            }))
            << ReadClipboard();
        EXPECT_EQ(ReadClipboard("STRING"), "80.0 Hz");
        const std::string targets = ReadClipboard("TARGETS");
        for (const char* target : {"UTF8_STRING", "STRING", "TARGETS", "_PELLAM_PASTEBOARD"})
            EXPECT_NE(targets.find(target), std::string::npos) << target << " in " << targets;
        // Another of our processes gets the pasteboard's entries back, not only the text.
        const std::string record = ReadClipboard("_PELLAM_PASTEBOARD");
        std::vector<Pellam::Platform::X11::CPasteboardEntry> entries;
        ASSERT_TRUE(Pellam::Platform::X11::DecodeEntries(reinterpret_cast<const unsigned char*>(record.data()),
                                                         record.size(), entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].m_Type, "public.utf8-plain-text");
        EXPECT_EQ(std::string(entries[0].m_Data.begin(), entries[0].m_Data.end()), "80.0 Hz");

        // Another program copies a text; a paste into the field and Return take it.
        Offer("150");
        ClickField();
        PressKey(m_Display, XK_a, XK_Super_L);
        PressKey(m_Display, XK_v, XK_Super_L);
        PressKey(m_Display, XK_Return);
        // Given time to arrive before the close request, which the harness reads after them.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string output = CloseHarness();
        EXPECT_NE(output.find("\"Freq 1-2\" = "), std::string::npos) << output;
        EXPECT_NE(output.find("(150 "), std::string::npos) << output;
    }

    // A hosted plug-in's slot copied in one host's mixer pastes into another host's, in another process: the slot
    // there loads the same plug-in, which its saved state names.
    TEST_F(DesktopClipboard, ASlotCopiedInOneHostProcessPastesInAnother)
    {
        if (!HasForeignPlugin())
            GTEST_SKIP() << kForeignPluginPath << " is not installed (Debian package lsp-plugins-vst)";
        const std::string plugin = kForeignPluginPath;
        // Band 1's first slot: its name opens the slot's menu.
        const std::string slot = " 31 483\n";
        StartHarness("100 answer title Load VST...\n100 answer choose " + plugin + "\n200 down" + slot + "250 up" +
                     slot + "1000 answer title Copy\n1100 down" + slot + "1150 up" + slot);
        EXPECT_EQ(Output().find("fault"), std::string::npos) << Output();
        EXPECT_NE(ReadClipboard("TARGETS").find("_PELLAM_PASTEBOARD"), std::string::npos);
        const std::string state = m_Folder.Path() + "/pasted.chunk";
        StartHarness("100 answer title Paste\n200 down" + slot + "250 up" + slot, {"--state-out", state});
        EXPECT_EQ(Output().find("fault"), std::string::npos) << Output();
        // The first host goes; the second is closed as a user closes it, and saves its state.
        EndEarlierHarnesses();
        ASSERT_TRUE(
            WaitFor([this] { return (m_Host = FindWindow(m_Display, "Plug-in: QM Zarvelo 2 (Mono).so")) != 0; }));
        const std::string output = CloseHarness();
        std::ifstream file(state, std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(saved.find("comp-delay-mono"), std::string::npos) << output;
    }

    // ---- Large entries, with the presenter of this process.

    class DesktopPasteboard : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!HasDisplay())
                GTEST_SKIP() << kNoDisplay;
            if (!HasXclip())
                GTEST_SKIP() << "xclip is not installed (scripts/install-deps.sh installs it)";
            ASSERT_TRUE(StartPresenter());
        }
        void TearDown() override
        {
            EndProcess(m_Xclip);
            Testing::Reset();
            Presenter::StopDisplay();
        }

        static void Turn()
        {
            Testing::ProcessEvents();
            Presenter::SynchroniseDisplay();
            RunLoop::GetMainRunLoop().RunInMode(RunLoop::kDefaultMode, 10 * 1000000LL, true);
        }

        static void Copy(const std::string& text)
        {
            AppKit::NSPasteboard* pasteboard = AppKit::NSPasteboard::generalPasteboard();
            AppKit::NSString* type = AppKit::NSString::Create("public.utf8-plain-text");
            AppKit::NSArray* types = AppKit::NSArray::Create({type});
            pasteboard->declareTypes(types);
            AppKit::NSData* data = AppKit::NSData::Create(text.data(), text.size());
            pasteboard->setData(data, type);
            AppKit::NSRelease(data);
            AppKit::NSRelease(types);
            AppKit::NSRelease(type);
            Turn();
        }

        static std::string Pasted()
        {
            AppKit::NSString* type = AppKit::NSString::Create("public.utf8-plain-text");
            AppKit::NSData* data = AppKit::NSPasteboard::generalPasteboard()->dataForType(type);
            AppKit::NSRelease(type);
            std::string text;
            if (data != nullptr)
                text.assign(static_cast<const char*>(data->bytes()), data->length());
            AppKit::NSRelease(data);
            return text;
        }

        // xclip reading the clipboard while this process answers from its run loop.
        static CRun ReadWithXclip()
        {
            CRun run;
            std::atomic<bool> done{false};
            std::thread reader([&] {
                run = RunProgram({"xclip", "-o", "-selection", "clipboard"});
                done = true;
            });
            WaitFor([&] { return done.load(); }, [] { Turn(); });
            reader.join();
            return run;
        }

        pid_t m_Xclip = -1;
    };

    TEST_F(DesktopPasteboard, LargeEntriesGoIncrementallyBothWaysAndTooLargeOnesAreRefused)
    {
        std::string text(1500 * 1000, 'x');
        for (std::size_t i = 0; i < text.size(); i += 1000)
            text.replace(i, 8, std::to_string(10000000 + i / 1000));
        Copy(text);
        const CRun served = ReadWithXclip();
        EXPECT_EQ(served.m_Status, 0);
        EXPECT_EQ(served.m_Output.size(), text.size());
        EXPECT_TRUE(served.m_Output == text);

        // Another program's large text becomes the pasteboard's as it is read.
        std::string theirs = text;
        std::reverse(theirs.begin(), theirs.end());
        m_Xclip = OfferWithXclip(theirs);
        ASSERT_GT(m_Xclip, 0);
        ASSERT_TRUE(WaitFor([&] { return ReadWithXclip().m_Output == theirs; }));
        EXPECT_TRUE(Pasted() == theirs) << Pasted().size() << " bytes pasted";

        // Beyond what the clipboard takes from us: refused, and said so.
        Copy(std::string(Pellam::Platform::X11::CSelection::kMaxTransferBytes + 1, 'y'));
        const CRun refused = ReadWithXclip();
        EXPECT_NE(refused.m_Status, 0);
        EXPECT_TRUE(refused.m_Output.empty()) << refused.m_Output.size() << " bytes";
    }

    // ---- Files dragged from another program onto the convolver's editor.

    constexpr int kBlockSize = 64;

    // The drag-and-drop source of another program: it finds the window that takes drops under a point of the root,
    // offers a URI list there, serves it when asked, and drops or leaves. A thread of its own with a connection of
    // its own, as another program's.
    class CDragSource
    {
    public:
        struct CResult
        {
            bool m_Aware = false;
            bool m_Status = false;
            bool m_Accepted = false;
            std::string m_Action;
            bool m_Finished = false;
            bool m_Succeeded = false;
        };

        CDragSource() : m_Display(XOpenDisplay(nullptr))
        {
            if (m_Display == nullptr)
                return;
            m_Window = XCreateWindow(m_Display, DefaultRootWindow(m_Display), -10, -10, 1, 1, 0, CopyFromParent,
                                     InputOnly, CopyFromParent, 0, nullptr);
        }
        ~CDragSource()
        {
            if (m_Thread.joinable())
                m_Thread.join();
            if (m_Display != nullptr)
                XCloseDisplay(m_Display);
        }
        CDragSource(const CDragSource&) = delete;
        CDragSource& operator=(const CDragSource&) = delete;

        Display* GetDisplay() const { return m_Display; }
        Atom GetAtom(const char* name) const { return XInternAtom(m_Display, name, False); }

        void Start(const std::string& list, int x, int y, bool drop)
        {
            m_Done = false;
            m_Thread = std::thread([this, list, x, y, drop] {
                Run(list, x, y, drop);
                m_Done = true;
            });
        }
        bool IsDone() const { return m_Done; }
        CResult Take()
        {
            if (m_Thread.joinable())
                m_Thread.join();
            return m_Result;
        }

        // A message of the protocol to the window under the point, whatever the drag's state.
        void SendRaw(int x, int y, const char* type, const std::vector<long>& data)
        {
            const Window target = WindowAt(x, y);
            Send(target, GetAtom(type), data);
        }

    private:
        Window WindowAt(int x, int y) const
        {
            Window child = 0;
            int tx = 0;
            int ty = 0;
            XTranslateCoordinates(m_Display, DefaultRootWindow(m_Display), DefaultRootWindow(m_Display), x, y, &tx, &ty,
                                  &child);
            return child;
        }

        void Send(Window target, Atom type, const std::vector<long>& data)
        {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = target;
            event.xclient.message_type = type;
            event.xclient.format = 32;
            for (std::size_t i = 0; i < data.size() && i < 5; ++i)
                event.xclient.data.l[i] = data[i];
            XSendEvent(m_Display, target, False, NoEventMask, &event);
            XFlush(m_Display);
        }

        // Serves the list until a message of the type comes.
        bool WaitForMessage(Atom type, const std::string& list, XEvent& message)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end)
            {
                while (XPending(m_Display) > 0)
                {
                    XEvent event{};
                    XNextEvent(m_Display, &event);
                    if (event.type == SelectionRequest)
                    {
                        const XSelectionRequestEvent& request = event.xselectionrequest;
                        XEvent reply{};
                        reply.xselection.type = SelectionNotify;
                        reply.xselection.requestor = request.requestor;
                        reply.xselection.selection = request.selection;
                        reply.xselection.target = request.target;
                        reply.xselection.time = request.time;
                        reply.xselection.property = None;
                        if (request.target == GetAtom("text/uri-list"))
                        {
                            XChangeProperty(m_Display, request.requestor, request.property, request.target, 8,
                                            PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                                            static_cast<int>(list.size()));
                            reply.xselection.property = request.property;
                        }
                        XSendEvent(m_Display, request.requestor, False, NoEventMask, &reply);
                        XFlush(m_Display);
                    }
                    else if (event.type == ClientMessage && event.xclient.message_type == type)
                    {
                        message = event;
                        return true;
                    }
                }
                pollfd descriptor{ConnectionNumber(m_Display), POLLIN, 0};
                ::poll(&descriptor, 1, 20);
            }
            return false;
        }

        void Run(const std::string& list, int x, int y, bool drop)
        {
            m_Result = CResult{};
            const Window target = WindowAt(x, y);
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (target != 0 &&
                XGetWindowProperty(m_Display, target, GetAtom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format,
                                   &count, &after, &data) == Success &&
                count == 1)
                m_Result.m_Aware = *reinterpret_cast<long*>(data) >= 5;
            if (data != nullptr)
                XFree(data);
            if (!m_Result.m_Aware)
                return;
            XSetSelectionOwner(m_Display, GetAtom("XdndSelection"), m_Window, CurrentTime);
            const long source = static_cast<long>(m_Window);
            Send(target, GetAtom("XdndEnter"), {source, 5L << 24, static_cast<long>(GetAtom("text/uri-list"))});
            Send(target, GetAtom("XdndPosition"),
                 {source, 0, (static_cast<long>(x) << 16) | y, CurrentTime,
                  static_cast<long>(GetAtom("XdndActionCopy"))});
            XEvent message{};
            m_Result.m_Status = WaitForMessage(GetAtom("XdndStatus"), list, message);
            if (!m_Result.m_Status)
                return;
            m_Result.m_Accepted = (message.xclient.data.l[1] & 1) != 0;
            if (message.xclient.data.l[4] != None)
            {
                char* name = XGetAtomName(m_Display, static_cast<Atom>(message.xclient.data.l[4]));
                m_Result.m_Action = name != nullptr ? name : "";
                if (name != nullptr)
                    XFree(name);
            }
            if (!drop)
            {
                Send(target, GetAtom("XdndLeave"), {source});
                return;
            }
            Send(target, GetAtom("XdndDrop"), {source, 0, CurrentTime});
            m_Result.m_Finished = WaitForMessage(GetAtom("XdndFinished"), list, message);
            m_Result.m_Succeeded = m_Result.m_Finished && (message.xclient.data.l[1] & 1) != 0;
        }

        Display* m_Display = nullptr;
        Window m_Window = 0;
        std::thread m_Thread;
        std::atomic<bool> m_Done{false};
        CResult m_Result;
    };

    // The mono product running in this process with its mixer in a window on the display, the convolver in band 1's
    // first slot and its editor shown.
    class DesktopDrop : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!HasDisplay())
                GTEST_SKIP() << kNoDisplay;
            SkinsTestSupport::UseTestStandardFolders();
            ASSERT_TRUE(StartPresenter());
            m_Folder = fs::temp_directory_path() / ("DesktopDrop" + std::to_string(::getpid()));
            fs::create_directories(m_Folder);
            ASSERT_TRUE(RegisterProductTypes());
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(20, 100, 960, 600), 0);
            m_Window->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
            m_Product = SkinsTestSupport::MakeMonoProduct(48000.0, kBlockSize);
            ASSERT_NE(m_Product, nullptr);
            Process(4);
            ASSERT_TRUE(m_Product->GetEditor()->Open(m_Window->contentView()));
            m_Opened = true;
            Turn(2);
        }

        void TearDown() override
        {
            SkinsTestSupport::EndProduct(m_Product, m_Opened);
            if (m_Window != nullptr)
            {
                m_Window->close();
                m_Window->release();
            }
            Testing::Reset();
            Presenter::StopDisplay();
            if (!m_Folder.empty())
                fs::remove_all(m_Folder);
        }

        void Process(int blocks) { SkinsTestSupport::ProcessSilence(*m_Product, kBlockSize, blocks); }

        // Turns of the interface thread on the real clock, the display kept up to date.
        static void Turn(int turns = 1)
        {
            for (int turn = 0; turn < turns; ++turn)
            {
                Testing::ProcessEvents();
                Presenter::SynchroniseDisplay();
                RunLoop::GetMainRunLoop().RunInMode(
                    RunLoop::kDefaultMode, PluginHost::CLoadAudioPluginAction::kHostedEventsPeriodMs * 1000000LL, true);
            }
        }

        PluginHost::CLoadAudioPluginAction* SlotAction() const
        {
            return SkinsTestSupport::SlotActionOf(*SkinsTestSupport::SkinGUIOf(*m_Product));
        }

        // The convolver into band 1's first slot, its editor shown; its window.
        AppKit::NSWindow* ShowConvolverEditor()
        {
            const Plugin::CBuiltInModuleRow* convolver = SkinsTestSupport::ModuleNamed("Convolver");
            EXPECT_NE(convolver, nullptr);
            if (convolver == nullptr)
                return nullptr;
            EXPECT_TRUE(SkinsTestSupport::PutModuleInFirstSlot(*m_Product, *convolver));
            PluginHost::CLoadAudioPluginAction* action = SlotAction();
            EXPECT_NE(action, nullptr);
            if (action == nullptr)
                return nullptr;
            EXPECT_TRUE(WaitFor([action] { return action->IsPluginLoaded(); },
                                [this] {
                                    Process(1);
                                    Turn();
                                }));
            Testing::QueueModalAnswer("title Show Editor");
            action->Execute();
            Turn(2);
            PluginHost::CPluginEditorWindow* editor = action->GetEditorWindow();
            auto* window =
                editor != nullptr ? AppKit::NSObjectCast<AppKit::NSWindow>(editor->GetNativeHandle()) : nullptr;
            EXPECT_NE(window, nullptr);
            if (window == nullptr)
                return nullptr;
            EXPECT_TRUE(WaitFor(
                [window] {
                    return IsOnScreen(Pellam::Platform::X11::Testing::GetDisplay(),
                                      Pellam::Platform::X11::Testing::GetWindowOf(window));
                },
                [] { Turn(); }));
            return window;
        }

        std::unique_ptr<Plugin::IAudioPlugin> m_Product;
        bool m_Opened = false;
        AppKit::NSWindow* m_Window = nullptr;
        fs::path m_Folder;
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
    };
    // A file of the desktop dragged onto the convolver's "Audio File" row: the source's pointer shows a refusal over
    // the row for what the row cannot load, and an accepted copy for a sound, whose drop is the module's impulse.
    // Messages out of turn change nothing.
    TEST_F(DesktopDrop, AFileDraggedFromAnotherProgramOntoTheConvolversRowIsItsImpulse)
    {
        AppKit::NSWindow* window = ShowConvolverEditor();
        ASSERT_NE(window, nullptr);
        SkinsTestSupport::WriteImpulseFile((m_Folder / "my room.wav").string(), 480);
        std::ofstream(m_Folder / "notes.txt") << "not a sound";
        Plugin::IAudioPlugin* loaded = SlotAction()->GetLoadedPlugin();
        ASSERT_NE(loaded, nullptr);
        const auto& objects =
            SkinsTestSupport::SkinGUIOf(*loaded)->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects();
        const auto* name = objects.GetObject<DM::ICaptureString>("dropped_file0", false);
        const auto* impulse = objects.GetObject<DM::IConstCaptureCustomProperty>("dsp.input_property0", false);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(impulse, nullptr);
        const auto impulseFrames = [impulse]() -> std::int64_t {
            const auto* data = Pellam::Runtime::GetInterfaceOf<DSP::IAudioData>(impulse->GetValue());
            return data != nullptr ? data->GetSamplesCount() : 0;
        };
        // The row under the parameters' rows (margin 8, title 20, rows of 16 and spacing 4), at its value's middle.
        const int rows = loaded->GetAudioProcessor()->GetParams().GetCount();
        const AppKit::NSPoint screen =
            Testing::ContentToScreen(window, AppKit::NSPoint{200, 8.0f + 24 + rows * 20 + 8});
        Display* display = Pellam::Platform::X11::Testing::GetDisplay();
        const int x = static_cast<int>(screen.x);
        const int y = DisplayHeight(display, DefaultScreen(display)) - 1 - static_cast<int>(screen.y);

        CDragSource source;
        ASSERT_NE(source.GetDisplay(), nullptr);
        // Out of turn and malformed: a position and a drop without an entry, an entry of a version too old.
        source.SendRaw(x, y, "XdndPosition", {12345, 0, (static_cast<long>(x) << 16) | y, CurrentTime, 0});
        source.SendRaw(x, y, "XdndDrop", {12345, 0, CurrentTime});
        source.SendRaw(x, y, "XdndEnter", {12345, 2L << 24, 0});
        source.SendRaw(x, y, "XdndLeave", {0});

        const std::string folder = m_Folder.string();
        const struct
        {
            const char* m_What;
            std::string m_List;
            bool m_Drop;
            bool m_Accepted;
        } cases[] = {
            {"a text file", "file://" + folder + "/notes.txt\r\n", true, false},
            {"a file of another machine", "file://elsewhere" + folder + "/my%20room.wav\r\n", true, false},
            {"a web address", "http://example.invalid/my%20room.wav\r\n", true, false},
            {"a folder", "file://" + folder + "\r\n", true, false},
            {"a sound, left", "file://" + folder + "/my%20room.wav\r\n", false, true},
            {"a sound", "# from a file manager\r\nfile://" + folder + "/my%20room.wav\r\n", true, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_What);
            source.Start(c.m_List, x, y, c.m_Drop);
            ASSERT_TRUE(WaitFor([&source] { return source.IsDone(); }, [] { Turn(); }));
            const CDragSource::CResult result = source.Take();
            ASSERT_TRUE(result.m_Aware) << "the window under the row takes drops";
            ASSERT_TRUE(result.m_Status) << "every position is answered";
            EXPECT_EQ(result.m_Accepted, c.m_Accepted);
            EXPECT_EQ(result.m_Action, c.m_Accepted ? "XdndActionCopy" : "");
            if (c.m_Drop)
            {
                EXPECT_TRUE(result.m_Finished);
                EXPECT_EQ(result.m_Succeeded, c.m_Accepted);
            }
            Turn(2);
            EXPECT_EQ(std::string(name->GetValue()), c.m_Drop && c.m_Accepted ? "my room" : "Drop a file");
        }
        EXPECT_EQ(impulseFrames(), 480) << "the dropped sound is the module's impulse";
        EXPECT_EQ(Pellam::Platform::X11::Testing::GetErrorCount(), 0u);
    }
} // namespace DesktopExchangeTest
