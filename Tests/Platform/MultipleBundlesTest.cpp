#include "Platform/Fixtures/TestBundleAPI.h"

#include "Platform/AppKit/NSPasteboard.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Two bundles built over the framework, loaded into this process as a host loads its plug-ins: this program is the
// host, its thread the interface thread.
namespace MultipleBundlesTest
{
    namespace RunLoop = Pellam::Platform::RunLoop;
    using Pellam::Platform::AppKit::NSPasteboard;
    using TestBundleAPI::CInterfaceCounts;
    using TestBundleAPI::CTable;

    const char* const s_BundlePaths[] = {PELLAM_TEST_BUNDLE_A_PATH, PELLAM_TEST_BUNDLE_B_PATH};

    int CurrentThread()
    {
        return static_cast<int>(gettid());
    }

    // A bundle loaded with the dynamic linker, as a host loads one: its own symbols kept to itself.
    class CLoadedBundle
    {
    public:
        explicit CLoadedBundle(const std::string& path) : m_Path(path) { Load(); }
        ~CLoadedBundle() { Unload(); }

        CLoadedBundle(const CLoadedBundle&) = delete;
        CLoadedBundle& operator=(const CLoadedBundle&) = delete;

        void Load()
        {
            m_Handle = dlopen(m_Path.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(m_Handle, nullptr) << dlerror();
            auto getTable =
                reinterpret_cast<TestBundleAPI::GetTableFunction>(dlsym(m_Handle, TestBundleAPI::kGetTableName));
            ASSERT_NE(getTable, nullptr);
            m_Table = getTable();
        }

        void Unload()
        {
            if (m_Handle != nullptr)
            {
                EXPECT_EQ(dlclose(m_Handle), 0) << dlerror();
            }
            m_Handle = nullptr;
            m_Table = nullptr;
        }

        bool IsLoaded() const { return m_Handle != nullptr; }
        // Whether the process still maps the bundle, whoever loaded it.
        bool IsMapped() const
        {
            void* handle = dlopen(m_Path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
            if (handle != nullptr)
                dlclose(handle);
            return handle != nullptr;
        }

        const CTable* operator->() const { return m_Table; }

    private:
        std::string m_Path;
        void* m_Handle = nullptr;
        const CTable* m_Table = nullptr;
    };

    CInterfaceCounts CountsOf(const CLoadedBundle& bundle)
    {
        CInterfaceCounts counts{};
        bundle->m_GetCounts(&counts);
        return counts;
    }

    std::string PasteText(const CLoadedBundle& bundle, int* count)
    {
        char text[64] = {};
        return bundle->m_Paste(text, sizeof(text), count) ? std::string(text) : std::string("<nothing>");
    }

    // Runs a program and gives its exit code; -1 when it could not be started or did not exit by itself.
    int RunProgram(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        while (waitpid(child, &status, 0) < 0)
        {
            if (errno != EINTR)
                return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Both bundles loaded and open, their interface work expected on this thread; the main run loop pumped here.
    class MultipleBundles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The first thread that runs the main loop becomes its thread: this one.
            m_Main.RunUntilIdle();
            ASSERT_TRUE(m_Main.IsCurrentThread());
            for (CLoadedBundle& bundle : m_Bundles)
            {
                ASSERT_TRUE(bundle.IsLoaded());
                ASSERT_TRUE(bundle->m_Open(CurrentThread())) << bundle->m_GetName();
            }
        }

        void TearDown() override
        {
            for (CLoadedBundle& bundle : m_Bundles)
            {
                if (bundle.IsLoaded())
                    bundle->m_Close();
            }
            // What a closed bundle had posted was cancelled; its deliveries find nothing to run.
            m_Main.RunUntilIdle();
        }

        RunLoop::CVirtualClock m_Clock;
        RunLoop::CRunLoop& m_Main = RunLoop::GetMainRunLoop();
        CLoadedBundle m_Bundles[2] = {CLoadedBundle(s_BundlePaths[0]), CLoadedBundle(s_BundlePaths[1])};
    };

    TEST_F(MultipleBundles, OneMainRunLoopRunsTheInterfaceWorkOfEveryBundle)
    {
        CLoadedBundle& a = m_Bundles[0];
        CLoadedBundle& b = m_Bundles[1];
        EXPECT_EQ(a->m_GetMainRunLoop(), &m_Main);
        EXPECT_EQ(b->m_GetMainRunLoop(), &m_Main);

        a->m_SetTimer(10);
        b->m_SetTimer(20);
        a->m_PostFromLoop(3);
        b->m_PostFromLoop(2);
        a->m_InvokeFromLoop();
        b->m_InvokeFromLoop();
        // Three and two posted commands and one synchronous invoke each, from the bundles' own loop threads, wait
        // on the main loop until its thread pumps it.
        m_Main.WaitForQueuedCalls(7);
        EXPECT_EQ(CountsOf(a).m_AsyncRuns + CountsOf(b).m_AsyncRuns, 0);

        EXPECT_EQ(m_Main.RunUntilIdle(), 7);
        a->m_WaitForLoop();
        b->m_WaitForLoop();
        for (int step = 0; step < 4; ++step)
        {
            m_Clock.Advance(10);
            m_Main.RunUntilIdle();
        }

        struct CExpected
        {
            int m_AsyncRuns;
            int m_Ticks;
        };
        const CExpected expected[] = {{3, 4}, {2, 2}};
        for (int index = 0; index < 2; ++index)
        {
            const CInterfaceCounts counts = CountsOf(m_Bundles[index]);
            SCOPED_TRACE(m_Bundles[index]->m_GetName());
            EXPECT_EQ(counts.m_AsyncRuns, expected[index].m_AsyncRuns);
            EXPECT_EQ(counts.m_SyncRuns, 1);
            EXPECT_EQ(counts.m_SyncFailures, 0);
            EXPECT_EQ(counts.m_Ticks, expected[index].m_Ticks);
            EXPECT_EQ(counts.m_RunsElsewhere, 0);
        }
    }

    TEST_F(MultipleBundles, ANoteCopiedInOneBundleIsPastedInTheOther)
    {
        NSPasteboard* general = NSPasteboard::generalPasteboard();
        const long before = general->changeCount();
        ASSERT_TRUE(m_Bundles[0]->m_Copy("from A", 7));
        EXPECT_GT(general->changeCount(), before);
        int count = 0;
        EXPECT_EQ(PasteText(m_Bundles[1], &count), "from A");
        EXPECT_EQ(count, 7);

        ASSERT_TRUE(m_Bundles[1]->m_Copy("from B", 9));
        EXPECT_EQ(PasteText(m_Bundles[0], &count), "from B");
        EXPECT_EQ(count, 9);
        EXPECT_EQ(PasteText(m_Bundles[1], &count), "from B");
    }

    TEST_F(MultipleBundles, EachBundleKeepsTheFrameworkStaticsOfItsOwn)
    {
        CLoadedBundle& a = m_Bundles[0];
        CLoadedBundle& b = m_Bundles[1];
        // The framework's process-wide shared message loop is per bundle, as everything the framework holds.
        const int sharedA = a->m_GetSharedLoopThread();
        const int sharedB = b->m_GetSharedLoopThread();
        EXPECT_NE(sharedA, 0);
        EXPECT_NE(sharedB, 0);
        EXPECT_NE(sharedA, sharedB);
        EXPECT_NE(sharedA, CurrentThread());

        a->m_RegisterExtraClass();
        EXPECT_TRUE(a->m_HasExtraClass());
        EXPECT_FALSE(b->m_HasExtraClass());

        // A bundle loaded again starts from nothing.
        a->m_Close();
        a.Unload();
        ASSERT_FALSE(a.IsMapped());
        a.Load();
        ASSERT_TRUE(a->m_Open(CurrentThread()));
        EXPECT_FALSE(a->m_HasExtraClass());
        EXPECT_EQ(CountsOf(a).m_AsyncRuns, 0);
    }

    TEST_F(MultipleBundles, EitherBundleUnloadsWhileTheOtherKeepsWorking)
    {
        constexpr int kCycles = 50;
        for (int cycle = 0; cycle < kCycles; ++cycle)
        {
            SCOPED_TRACE(cycle);
            CLoadedBundle& leaving = m_Bundles[cycle % 2];
            CLoadedBundle& staying = m_Bundles[1 - cycle % 2];
            const std::string text = std::string("note ") + leaving->m_GetName() + std::to_string(cycle);
            const int ticksBefore = CountsOf(staying).m_Ticks;
            const int runsBefore = CountsOf(staying).m_AsyncRuns;
            staying->m_SetTimer(10);

            // The leaving bundle has work waiting on the interface thread: posted commands, a timer, and its loop
            // thread blocked in a synchronous invoke. It also leaves a note on the pasteboard and a class in its
            // factories.
            leaving->m_SetTimer(10);
            leaving->m_PostFromLoop(2);
            leaving->m_InvokeFromLoop();
            m_Main.WaitForQueuedCalls(3);
            ASSERT_TRUE(leaving->m_Copy(text.c_str(), cycle));
            leaving->m_RegisterExtraClass();

            // Every other cycle the host closes the bundle first; otherwise unloading tears it down.
            if (cycle % 4 < 2)
                leaving->m_Close();
            leaving.Unload();
            ASSERT_FALSE(leaving.IsMapped());

            // Only the staying bundle's work runs: one tick, then one posted command.
            m_Clock.Advance(10);
            EXPECT_EQ(m_Main.RunUntilIdle(), 1);
            staying->m_PostFromLoop(1);
            staying->m_WaitForLoop();
            EXPECT_EQ(m_Main.RunUntilIdle(), 1);
            const CInterfaceCounts counts = CountsOf(staying);
            EXPECT_EQ(counts.m_Ticks, ticksBefore + 1);
            EXPECT_EQ(counts.m_AsyncRuns, runsBefore + 1);
            EXPECT_EQ(counts.m_RunsElsewhere, 0);
            // The note outlives the bundle that wrote it.
            int count = -1;
            EXPECT_EQ(PasteText(staying, &count), text);
            EXPECT_EQ(count, cycle);
            staying->m_SetTimer(0);

            leaving.Load();
            ASSERT_TRUE(leaving.IsLoaded());
            EXPECT_FALSE(leaving->m_HasExtraClass());
            ASSERT_TRUE(leaving->m_Open(CurrentThread()));
        }
    }

    // A host that does not link the platform library: each bundle finds it beside itself and the two share it.
    TEST(MultipleBundlesInAHost, FindThePlatformLibraryBesideThemselves)
    {
        PellamTests::CTestFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        const std::vector<std::string> bundles = {folder / "BundleA.so", folder / "BundleB.so"};
        for (int index = 0; index < 2; ++index)
            std::filesystem::copy_file(s_BundlePaths[index], bundles[index]);
        const std::vector<std::string> host = {PELLAM_TEST_BUNDLE_HOST_PATH, bundles[0], bundles[1]};

        // Without the library beside them they do not load: nothing else tells them where it is.
        EXPECT_EQ(RunProgram(host), 3);

        const std::string library = std::filesystem::path(PELLAM_PLATFORM_LIBRARY_PATH).filename();
        std::filesystem::copy_file(PELLAM_PLATFORM_LIBRARY_PATH, folder / library);
        EXPECT_EQ(RunProgram(host), 0);
    }
} // namespace MultipleBundlesTest
