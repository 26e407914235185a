#pragma once

// What the tests on a display share (a virtual frame buffer: scripts/test.sh runs them under xvfb-run): waiting, on
// the real clock, for the display and for other programs; the windows of the display found by name and looked at;
// input made with the XTest extension; a window manager's close request; the harness's editor mode run as another
// program of the display; and a real plug-in of another maker for the foreign editors.

#include "System/FileTestSupport.h"

#include "Platform/AppKit/Presenter.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/VST2/VST2Effect.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DisplayTestSupport
{
    namespace Presenter = Pellam::Platform::AppKit::Presenter;

    // How long a test waits for the display or another program before it fails.
    constexpr auto kPatience = std::chrono::seconds(20);

    // What a test says as it skips without a display; CTest counts it as skipped by these words.
    constexpr const char* kNoDisplay = "no display: this test runs under xvfb-run (scripts/test.sh)";

    inline bool HasDisplay()
    {
        const char* display = std::getenv("DISPLAY");
        return display != nullptr && *display != '\0';
    }

    // Waits for the condition, doing the work between looks (else looking every 20 ms).
    inline bool WaitFor(const std::function<bool()>& condition, const std::function<void()>& work = {})
    {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        for (;;)
        {
            if (work)
                work();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            if (!work)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Runs the main loop, the presenter's display kept up to date and the connection given (if any) synchronised,
    // until the condition holds or the patience ends.
    inline bool RunUntil(const std::function<bool()>& condition, Display* own = nullptr)
    {
        namespace RunLoop = Pellam::Platform::RunLoop;
        const auto end = std::chrono::steady_clock::now() + kPatience;
        for (;;)
        {
            Pellam::Platform::AppKit::Testing::ProcessEvents();
            Presenter::SynchroniseDisplay();
            if (own != nullptr)
                XSync(own, False);
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            RunLoop::GetMainRunLoop().RunInMode(RunLoop::kDefaultMode, 10 * 1000000LL, true);
        }
    }

    // A connection of the program's own for its whole run: the server resets as its last client leaves, and refuses
    // connections meanwhile, which would fail the next test's presenter.
    inline bool KeepDisplayOpen()
    {
        static Display* kept = nullptr;
        if (kept == nullptr)
            WaitFor([] { return (kept = XOpenDisplay(nullptr)) != nullptr; });
        return kept != nullptr;
    }

    // The presenter of this process on the display, at that scale, the windowing in its first state.
    inline ::testing::AssertionResult StartPresenter(double scale = 1)
    {
        XInitThreads();
        if (!KeepDisplayOpen())
            return ::testing::AssertionFailure() << "no connection to the display";
        Pellam::Platform::AppKit::Testing::Reset();
        std::string why;
        if (!Presenter::StartDisplay(&why, static_cast<Pellam::Platform::AppKit::CGFloat>(scale)))
            return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }

    inline bool HasXTest(Display* display)
    {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        return XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
    }

    // Mapped, and so on the screen (there is no window manager to hide it).
    inline bool IsOnScreen(Display* display, Window window)
    {
        XWindowAttributes attributes{};
        return window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // The viewable top-level window of that name; 0 for none.
    inline Window FindWindow(Display* display, const std::string& title)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return 0;
        for (unsigned index = 0; index < count && found == 0; ++index)
        {
            char* name = nullptr;
            if (XFetchName(display, children[index], &name) != 0 && name != nullptr)
            {
                if (title == name && IsOnScreen(display, children[index]))
                    found = children[index];
                XFree(name);
            }
        }
        XFree(children);
        return found;
    }

    // The window's top left on the root.
    inline std::pair<int, int> RootOrigin(Display* display, Window window)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return {x, y};
    }

    // A click of the button where the pointer is.
    inline void PressButton(Display* display, unsigned button = 1)
    {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XSync(display, False);
    }

    // The pointer to a point of the root, and a click of the button there.
    inline void ClickAt(Display* display, int x, int y, unsigned button = 1)
    {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        PressButton(display, button);
    }

    // A key, with a modifier key held (NoSymbol for none).
    inline void PressKey(Display* display, KeySym key, KeySym modifier = NoSymbol)
    {
        const KeyCode code = XKeysymToKeycode(display, key);
        const KeyCode held = modifier != NoSymbol ? XKeysymToKeycode(display, modifier) : 0;
        if (held != 0)
            XTestFakeKeyEvent(display, held, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (held != 0)
            XTestFakeKeyEvent(display, held, False, CurrentTime);
        XSync(display, False);
    }

    // What a window manager sends as the user closes the window.
    inline void RequestClose(Display* display, Window window)
    {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        request.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &request);
        XSync(display, False);
    }

    // The harness's editor mode as another program of the display: its standard output in a file, its home in a
    // folder, ended with its owner unless it ended before.
    class CHarness
    {
    public:
        CHarness() = default;
        ~CHarness() { Kill(); }
        CHarness(CHarness&& other) noexcept
            : m_Child(std::exchange(other.m_Child, -1)), m_Output(std::move(other.m_Output))
        {}
        CHarness& operator=(CHarness&& other) noexcept
        {
            if (this != &other)
            {
                Kill();
                m_Child = std::exchange(other.m_Child, -1);
                m_Output = std::move(other.m_Output);
            }
            return *this;
        }
        CHarness(const CHarness&) = delete;
        CHarness& operator=(const CHarness&) = delete;

        // Starts it with the arguments after its own path. A skinned bundle's text caches live as long as the
        // process, which the unloaded bundle no longer frees: leak detection is off for those, as in the skins'
        // other harness runs.
        ::testing::AssertionResult Start(const std::vector<std::string>& arguments, const std::string& home,
                                         const std::string& output, bool detectLeaks = false)
        {
            m_Output = output;
            // Made before the fork: the child of a process with threads may not allocate (a sanitizer's allocator
            // can be locked by a thread that the child does not have), so it only opens its output and goes.
            std::vector<std::string> command{PELLAM_TEST_HARNESS_PATH};
            command.insert(command.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (const std::string& argument : command)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            std::vector<std::string> environment{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"};
            // An abort (a library's failed assertion) prints its stack, so that a fault seen once can be told.
            if (!detectLeaks)
                environment.emplace_back("ASAN_OPTIONS=detect_leaks=0:handle_abort=1");
            for (char** variable = environ; *variable != nullptr; ++variable)
            {
                const std::string entry(*variable);
                const std::string name = entry.substr(0, entry.find('='));
                if (name != "HOME" && name != "XDG_CONFIG_HOME" && (detectLeaks || name != "ASAN_OPTIONS"))
                    environment.push_back(entry);
            }
            std::vector<char*> envp;
            for (std::string& entry : environment)
                envp.push_back(entry.data());
            envp.push_back(nullptr);
            m_Child = ::fork();
            if (m_Child < 0)
                return ::testing::AssertionFailure() << "no harness process";
            if (m_Child == 0)
            {
                const int out = ::open(m_Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out >= 0)
                    ::dup2(out, 1);
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            return ::testing::AssertionSuccess();
        }

        // What it printed so far.
        std::string Output() const
        {
            std::ifstream file(m_Output);
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }

        // Started, and not yet closed or ended by the owner.
        bool IsStarted() const { return m_Child > 0; }
        bool IsRunning() const { return m_Child > 0 && ::waitpid(m_Child, nullptr, WNOHANG) == 0; }

        // Closes its host window as a user does and waits for it to end, well.
        ::testing::AssertionResult Close(Display* display, Window host)
        {
            if (host == 0)
                return ::testing::AssertionFailure() << "no host window\n" << Output();
            RequestClose(display, host);
            int status = -1;
            if (!WaitFor([&] { return ::waitpid(m_Child, &status, WNOHANG) == m_Child; }))
                return ::testing::AssertionFailure() << "the harness goes on\n" << Output();
            m_Child = -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                return ::testing::AssertionFailure() << "the harness failed\n" << Output();
            return ::testing::AssertionSuccess();
        }

        void Kill()
        {
            if (m_Child > 0)
            {
                ::kill(m_Child, SIGKILL);
                ::waitpid(m_Child, nullptr, 0);
            }
            m_Child = -1;
        }

    private:
        pid_t m_Child = -1;
        std::string m_Output;
    };

    // A connection of the test's own to the display and a folder for the harness's home and output.
    class CHarnessOnDisplayTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!HasDisplay())
                GTEST_SKIP() << kNoDisplay;
            // The server resets as its last client leaves, and refuses connections meanwhile.
            WaitFor([this] { return (m_Display = XOpenDisplay(nullptr)) != nullptr; });
            ASSERT_NE(m_Display, nullptr);
            ASSERT_FALSE(m_Folder.Path().empty());
        }
        void TearDown() override
        {
            m_Harness.Kill();
            if (m_Display != nullptr)
                XCloseDisplay(std::exchange(m_Display, nullptr));
        }

        // The harness's editor mode with the arguments after "--editor", its home the test's folder and its output
        // in a file there.
        ::testing::AssertionResult StartEditor(const std::vector<std::string>& arguments, bool detectLeaks = false)
        {
            std::vector<std::string> command{"--editor"};
            command.insert(command.end(), arguments.begin(), arguments.end());
            return m_Harness.Start(command, m_Folder.Path(), m_Folder.Path() + "/output.txt", detectLeaks);
        }

        std::string Output() const { return m_Harness.Output(); }

        PellamTests::CTestFolder m_Folder;
        Display* m_Display = nullptr;
        CHarness m_Harness;
    };

    // A real plug-in of another maker (Debian package lsp-plugins-vst), whose editor has a toolkit of its own.
    constexpr const char* kForeignPluginPath = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";

    inline bool HasForeignPlugin()
    {
        return ::access(kForeignPluginPath, R_OK) == 0;
    }

    // The host side of a real plug-in: the version asked for, nothing else answered.
    inline std::intptr_t ForeignHost(Pellam::Platform::VST2::CEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                     void*, float)
    {
        constexpr std::int32_t kVersion = 1;
        return opcode == kVersion ? 2400 : 0;
    }

    // The foreign plug-in loaded and opened. Never unloaded: a toolkit's threads and process-lifetime state may
    // outlive the editor.
    inline ::testing::AssertionResult OpenForeignPlugin(Pellam::Platform::VST2::CEffect*& effect)
    {
        namespace VST2 = Pellam::Platform::VST2;
        effect = nullptr;
        void* module = ::dlopen(kForeignPluginPath, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return ::testing::AssertionFailure() << ::dlerror();
        auto entry = reinterpret_cast<VST2::EntryProc>(::dlsym(module, VST2::kEntryName));
        if (entry == nullptr)
            return ::testing::AssertionFailure() << "no " << VST2::kEntryName << " in " << kForeignPluginPath;
        effect = entry(&ForeignHost);
        if (effect == nullptr)
            return ::testing::AssertionFailure() << "no plug-in from " << kForeignPluginPath;
        effect->dispatcher(effect, VST2::kEffOpen, 0, 0, nullptr, 0.0f);
        return ::testing::AssertionSuccess();
    }

    // Closed as a host closes it, the editor's toolkit free to call the display.
    inline void CloseForeignPlugin(Pellam::Platform::VST2::CEffect* effect)
    {
        const Presenter::CHostedEditorCallScope call;
        effect->dispatcher(effect, Pellam::Platform::VST2::kEffClose, 0, 0, nullptr, 0.0f);
    }
} // namespace DisplayTestSupport
