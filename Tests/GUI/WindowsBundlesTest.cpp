#include "GUI/Fixtures/LoadedBundle.h"
#include "GUI/Fixtures/WindowsBundleAPI.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <string>

#include <dlfcn.h>

// Two bundles each holding the native window code, loaded into this process as a host loads two plug-ins, on the one
// runtime and the one window system: each makes its own window classes, and unloading one leaves the other's windows
// working and gives the foreign windows it adopted their classes back.
namespace WindowsBundlesTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using WindowsBundleAPI::CTable;

    const char* const s_BundlePaths[] = {PELLAM_GUI_WINDOWS_BUNDLE_A_PATH, PELLAM_GUI_WINDOWS_BUNDLE_B_PATH};

    class CLoadedBundle : public LoadedBundle::TLoadedBundle<CTable>
    {
    public:
        explicit CLoadedBundle(const char* path) : TLoadedBundle(path, WindowsBundleAPI::kGetTableName) {}
    };

    AppKit::NSWindow* MakeForeignWindow(float x)
    {
        // Resizable, so that the driver can resize it.
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(x, 500, 100, 60), 1 | 2 | 8);
        window->setReleasedWhenClosed(ObjC::NO);
        window->orderFront(nullptr);
        return window;
    }

    void Focus(void* nativeWindow)
    {
        static_cast<AppKit::NSWindow*>(nativeWindow)->makeKeyAndOrderFront(nullptr);
    }

    class WindowsBundlesTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Testing::Reset(); }
        void TearDown() override { Testing::Reset(); }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
    };

    TEST_F(WindowsBundlesTest, UnloadingOneOfTwoToolkitBundlesLeavesTheOthersWindowsWorking)
    {
        for (int first = 0; first < 2; ++first)
        {
            SCOPED_TRACE(first == 0 ? "A unloads first" : "B unloads first");
            CLoadedBundle unloaded(s_BundlePaths[first]);
            CLoadedBundle kept(s_BundlePaths[1 - first]);
            ASSERT_TRUE(unloaded.IsLoaded() && kept.IsLoaded());

            void* goner = unloaded->m_CreateWindow(10, 10);
            void* stayer = kept->m_CreateWindow(200, 10);
            ASSERT_NE(goner, nullptr);
            ASSERT_NE(stayer, nullptr);
            auto* gonerWindow = static_cast<ObjC::id>(unloaded->m_GetNativeWindow(goner));
            auto* stayerWindow = static_cast<ObjC::id>(kept->m_GetNativeWindow(stayer));
            const std::string gonerClass = ObjC::object_getClassName(gonerWindow);
            const std::string stayerClass = ObjC::object_getClassName(stayerWindow);
            EXPECT_NE(gonerClass, stayerClass);
            // Neither bundle's windows are this program's, nor each other's.
            EXPECT_EQ(Pellam::GUI::CWindowRoot::FromNativeHandle(stayerWindow), nullptr);
            EXPECT_EQ(unloaded->m_GetWidth(stayerWindow), -1);
            EXPECT_EQ(kept->m_GetWidth(stayerWindow), 120);

            AppKit::NSWindow* adoptedByGoner = MakeForeignWindow(0);
            AppKit::NSWindow* adoptedByStayer = MakeForeignWindow(300);
            ASSERT_TRUE(unloaded->m_Adopt(adoptedByGoner));
            ASSERT_TRUE(kept->m_Adopt(adoptedByStayer));
            const std::string adapterClass = ObjC::object_getClassName(adoptedByGoner);
            EXPECT_EQ(kept->m_GetWidth(adoptedByGoner), -1);

            Focus(gonerWindow);
            Testing::Key("a");
            Focus(stayerWindow);
            Testing::Key("b");
            EXPECT_EQ(unloaded->m_GetKeyCount(goner), 1);
            EXPECT_EQ(kept->m_GetKeyCount(stayer), 1);

            // A bundle's windows go before it does; its adapters go with it.
            unloaded->m_DeleteWindow(goner);
            unloaded.Unload();
            EXPECT_EQ(ObjC::object_getClass(adoptedByGoner), AppKit::NSWindow::ClassObject());
            EXPECT_EQ(ObjC::objc_getClass(gonerClass.c_str()), nullptr);
            EXPECT_EQ(ObjC::objc_getClass(adapterClass.c_str()), nullptr);

            Focus(stayerWindow);
            Testing::Key("c");
            EXPECT_EQ(kept->m_GetKeyCount(stayer), 2);
            EXPECT_NE(ObjC::object_getClass(adoptedByStayer), AppKit::NSWindow::ClassObject());
            Testing::ResizeWindow(adoptedByStayer, 20, 0);
            EXPECT_EQ(kept->m_GetWidth(adoptedByStayer), 120);
            EXPECT_EQ(ObjC::objc_getClass(stayerClass.c_str()), ObjC::object_getClass(stayerWindow));

            kept->m_DeleteWindow(stayer);
            kept.Unload();
            EXPECT_EQ(ObjC::object_getClass(adoptedByStayer), AppKit::NSWindow::ClassObject());
            for (AppKit::NSWindow* window : {adoptedByGoner, adoptedByStayer})
            {
                window->close();
                window->release();
            }
        }
    }

    TEST_F(WindowsBundlesTest, AWindowAdoptedByOneBundleIsLeftToItByTheOther)
    {
        // Re-classed on top of the first bundle's class, the window would keep a class derived from one that goes
        // with the first bundle: the second adopts nothing, until the first has let the window go.
        CLoadedBundle first(s_BundlePaths[0]);
        CLoadedBundle second(s_BundlePaths[1]);
        ASSERT_TRUE(first.IsLoaded() && second.IsLoaded());
        AppKit::NSWindow* shared = MakeForeignWindow(0);
        ASSERT_TRUE(first->m_Adopt(shared));
        const ObjC::Class adopted = ObjC::object_getClass(shared);
        EXPECT_FALSE(second->m_Adopt(shared));
        EXPECT_EQ(ObjC::object_getClass(shared), adopted);
        EXPECT_EQ(second->m_GetWidth(shared), -1);
        // Nor does either adopt the other's own windows.
        void* own = first->m_CreateWindow(10, 10);
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(second->m_Adopt(first->m_GetNativeWindow(own)));
        first->m_DeleteWindow(own);

        first.Unload();
        EXPECT_EQ(ObjC::object_getClass(shared), AppKit::NSWindow::ClassObject());
        ASSERT_TRUE(second->m_Adopt(shared));
        EXPECT_EQ(second->m_GetWidth(shared), 100);
        second.Unload();
        EXPECT_EQ(ObjC::object_getClass(shared), AppKit::NSWindow::ClassObject());
        shared->close();
        shared->release();
    }
} // namespace WindowsBundlesTest
