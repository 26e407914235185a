#include "GUI/Fixtures/LoadedBundle.h"
#include "GUI/Fixtures/WidgetFixture.h"
#include "GUI/Fixtures/WidgetsBundleAPI.h"

#include <string>

#include <dlfcn.h>

// Two bundles each holding the native widget code, loaded into this process as a host loads two plug-ins, on the one
// runtime and the one window system: each makes its own view classes, and unloading one leaves the other's widgets
// working and gives the foreign views it adopted their classes back.
namespace WidgetsBundlesTest
{
    using namespace WidgetFixture;
    using WidgetsBundleAPI::CTable;

    const char* const s_BundlePaths[] = {PELLAM_GUI_WIDGETS_BUNDLE_A_PATH, PELLAM_GUI_WIDGETS_BUNDLE_B_PATH};

    class CLoadedBundle : public LoadedBundle::TLoadedBundle<CTable>
    {
    public:
        explicit CLoadedBundle(const char* path) : TLoadedBundle(path, WidgetsBundleAPI::kGetTableName) {}
    };

    TEST_F(CWidgetTest, UnloadingOneOfTwoToolkitBundlesLeavesTheOtherWorking)
    {
        for (int first = 0; first < 2; ++first)
        {
            SCOPED_TRACE(first == 0 ? "A unloads first" : "B unloads first");
            const GUI::OSXGUIUtils::CAutoreleasePool pool;
            CLoadedBundle unloaded(s_BundlePaths[first]);
            CLoadedBundle kept(s_BundlePaths[1 - first]);
            ASSERT_TRUE(unloaded.IsLoaded() && kept.IsLoaded());

            void* goner = unloaded->m_CreateWidget(Content(), 0, 0, 50, 50);
            void* stayer = kept->m_CreateWidget(Content(), 100, 0, 50, 50);
            ASSERT_NE(goner, nullptr);
            ASSERT_NE(stayer, nullptr);
            const std::string gonerClass = ObjC::object_getClassName(static_cast<ObjC::id>(unloaded->m_GetView(goner)));
            const std::string stayerClass = ObjC::object_getClassName(static_cast<ObjC::id>(kept->m_GetView(stayer)));
            EXPECT_NE(gonerClass, stayerClass);
            // Neither bundle's views are this program's widgets, nor each other's.
            EXPECT_EQ(GUI::CWidgetBase::FromNativeHandle(static_cast<ObjC::id>(kept->m_GetView(stayer))), nullptr);

            AppKit::NSView* adoptedByGoner = AppKit::NSView::Create(AppKit::NSMakeRect(0, 100, 10, 10));
            AppKit::NSView* adoptedByStayer = AppKit::NSView::Create(AppKit::NSMakeRect(20, 100, 10, 10));
            Content()->addSubview(adoptedByGoner);
            Content()->addSubview(adoptedByStayer);
            ASSERT_TRUE(unloaded->m_Adopt(adoptedByGoner));
            ASSERT_TRUE(kept->m_Adopt(adoptedByStayer));
            const std::string adapterClass = ObjC::object_getClassName(adoptedByGoner);

            Testing::Click(m_Window, At(10, 10));
            m_Clock.Advance(1000000000);
            Testing::Click(m_Window, At(110, 10));
            m_Clock.Advance(1000000000);
            EXPECT_EQ(unloaded->m_GetClickCount(goner), 1);
            EXPECT_EQ(kept->m_GetClickCount(stayer), 1);

            // A bundle's widgets go before it does; its adapters go with it.
            unloaded->m_DeleteWidget(goner);
            unloaded.Unload();
            EXPECT_EQ(ObjC::object_getClass(adoptedByGoner), AppKit::NSView::ClassObject());
            EXPECT_EQ(ObjC::objc_getClass(gonerClass.c_str()), nullptr);
            EXPECT_EQ(ObjC::objc_getClass(adapterClass.c_str()), nullptr);

            Testing::Click(m_Window, At(110, 10));
            m_Clock.Advance(1000000000);
            Testing::Click(m_Window, At(5, 95));
            m_Clock.Advance(1000000000);
            EXPECT_EQ(kept->m_GetClickCount(stayer), 2);
            EXPECT_NE(ObjC::object_getClass(adoptedByStayer), AppKit::NSView::ClassObject());
            EXPECT_EQ(ObjC::objc_getClass(stayerClass.c_str()),
                      ObjC::object_getClass(static_cast<ObjC::id>(kept->m_GetView(stayer))));

            kept->m_DeleteWidget(stayer);
            kept.Unload();
            EXPECT_EQ(ObjC::object_getClass(adoptedByStayer), AppKit::NSView::ClassObject());
            adoptedByGoner->removeFromSuperview();
            adoptedByStayer->removeFromSuperview();
            adoptedByGoner->release();
            adoptedByStayer->release();
        }
    }
} // namespace WidgetsBundlesTest
