// WIDGET containers and the skin's own windows: when a window opens, its style, opacity and position, its published
// objects, closing and reopening, modal sessions, and windows put where no screen shows them.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/OSX/CGenericWindow.h"
#include "Pellam/GUI/OSX/CWindowBase.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSEvent.h"
#include "Support/GoldenImage.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

namespace SkinWindowTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;
    namespace GUI = Pellam::GUI;

    constexpr double kUnset = 9007199254740992.0;

    class CEventCount
    {
    public:
        explicit CEventCount(Core::IEventProvider& event) : m_Event(event) { m_Event.AddListener(m_Command); }
        ~CEventCount() { m_Event.RemoveListener(m_Command); }
        CEventCount(const CEventCount&) = delete;
        CEventCount& operator=(const CEventCount&) = delete;

        int m_Count = 0;

    private:
        void Count() { ++m_Count; }

        Core::IEventProvider& m_Event;
        Core::TCommand<CEventCount> m_Command{this, &CEventCount::Count};
    };

    // The framework window of a skin window with that title, while its native window exists; null otherwise.
    GUI::CGenericWindow* FindWindow(const char* title)
    {
        AppKit::NSArray* windows = AppKit::NSApplication::sharedApplication()->windows();
        for (std::size_t i = 0; i < windows->count(); ++i)
        {
            auto* native = AppKit::NSObjectCast<AppKit::NSWindow>(windows->objectAtIndex(i));
            auto* window = dynamic_cast<GUI::CGenericWindow*>(GUI::CWindowBase::FromNativeWindow(native));
            if (window != nullptr && std::strcmp(window->GetTitle(), title) == 0)
                return window;
        }
        return nullptr;
    }

    AppKit::NSWindow* NativeOf(GUI::IWindow* window)
    {
        return window != nullptr
                   ? AppKit::NSObjectCast<AppKit::NSWindow>(static_cast<AppKit::NSObject*>(window->GetNativeHandle()))
                   : nullptr;
    }

    class SkinWindowTest : public CSkinWindowTest
    {
    public:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            char name[] = "/tmp/skinwindowtestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
            NewSkin();
        }
        void TearDown() override
        {
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        void NewSkin()
        {
            m_Skin.reset();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
        }
        // The body in a skin filling the host window; the ids are published.
        ::testing::AssertionResult Load(const std::string& body, const std::string& ids = "", double scale = 1.0)
        {
            std::string skin = R"(<SKIN width="300" height="200" background_color="#FFFFFF" internal_v_align="top">)";
            if (!ids.empty())
                skin += R"(<EXPOSED_OBJECTS object_ids=")" + ids + R"("/>)";
            skin += R"(<ROW h_align="left" v_align="top">)" + body + "</ROW></SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            std::ofstream(path) << skin;
            if (!m_Skin->Load(path.c_str(), scale))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        ICaptureParam* Param(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
        }
        double Value(const char* id)
        {
            const ICaptureParam* object = Param(id);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        void Set(const char* id, double value, bool process = true)
        {
            ICaptureParam* object = Param(id);
            ASSERT_NE(object, nullptr) << id;
            object->SetValue(value);
            if (process)
                Testing::ProcessEvents();
        }

        std::string m_Folder;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // A window of 80 x 60 with a green content, titled "A".
    const std::string kWindow = R"(<WINDOW id="w" title="A" width="80" height="60" background_color="#00FF00" )";
    const std::string kIds = "w.visible;w.modal;w.opacity;w.focus;w.title;w.h_position;w.v_position";

    // When a window opens: with the skin unless "visible" is false or "modal" true (read after "visible"), and when
    // its visible object becomes 1. The style word of the native window follows the flags (default 0x37).
    TEST_F(SkinWindowTest, WindowsOpenAsTheirAttributesSayWithTheirStyle)
    {
        struct CCase
        {
            const char* m_Attributes;
            bool m_OpensWithSkin;
            bool m_Modal;
            unsigned m_Flags;
        };
        const CCase cases[] = {
            {"", true, false, 0x37},
            {R"(visible="true")", true, false, 0x37},
            {R"(visible="false")", false, false, 0x37},
            {R"(visible="0")", false, false, 0x37},
            {R"(modal="true")", false, true, 0x37},
            {R"(visible="true" modal="true")", false, true, 0x37},
            {R"(modal="false")", true, false, 0x37},
            {R"(enable_close="false" enable_minimize="0" enable_maximize="false")", true, false, 0x30},
            {R"(enable_titlebar="false" enable_sys_menu="false" borderless="true")", true, false, 0x0F},
            {R"(floating="true" enable_resize="1")", true, false, 0xF7},
            {R"(floating="yes" enable_resize="on" enable_close="no")", true, false, 0x37},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Attributes);
            NewSkin();
            ASSERT_TRUE(Load(kWindow + c.m_Attributes + "/>", kIds));
            GUI::CGenericWindow* window = FindWindow("A");
            EXPECT_EQ(window != nullptr, c.m_OpensWithSkin);
            EXPECT_EQ(Value("w.visible"), c.m_OpensWithSkin ? 1 : 0);
            EXPECT_EQ(Value("w.modal"), c.m_Modal ? 1 : 0);
            if (!c.m_OpensWithSkin)
            {
                // A modal window runs its session once shown; the queued answer ends it.
                if (c.m_Modal)
                    Testing::QueueModalAnswer("stop");
                Set("w.visible", 1);
                EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
                window = FindWindow("A");
                ASSERT_NE(window, nullptr);
                EXPECT_TRUE(window->IsVisible());
            }
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetStyleFlags(), c.m_Flags);
            ASSERT_NE(NativeOf(window), nullptr);
            EXPECT_EQ(NativeOf(window)->isVisible(), ObjC::YES);
            // The content is the green widget, and the window its size.
            EXPECT_EQ(window->GetClientSize(), C2DSize(80, 60));
        }
    }

    // The objects under the id read and write the window: opacity as the element gives it ("50%" 0.5, "150%" 1,
    // -1 0, "" unchanged), the title, focus, the modal flag (no change event of its own).
    TEST_F(SkinWindowTest, PublishedObjectsReadAndWriteTheWindow)
    {
        struct CCase
        {
            const char* m_Opacity;
            double m_Value;
        };
        const CCase cases[] = {{"50%", 0.5}, {"150%", 1}, {"-1", 0}, {"", 1}, {"0.25", 0.25}, {"abc", 1}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Opacity);
            NewSkin();
            ASSERT_TRUE(Load(kWindow + R"(opacity=")" + c.m_Opacity + R"("/>)", kIds));
            EXPECT_FLOAT_EQ(Value("w.opacity"), c.m_Value);
            EXPECT_DOUBLE_EQ(Param("w.opacity")->GetInfo().GetDefault(), Value("w.opacity"));
        }
        Set("w.opacity", 0.75);
        GUI::CGenericWindow* window = FindWindow("A");
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->GetOpacity(), 0.75f);

        auto* title = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureString>("w.title", false);
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title->GetValue(), "A");
        title->SetValue("B");
        EXPECT_STREQ(window->GetTitle(), "B");

        EXPECT_EQ(Value("w.modal"), 0);
        CEventCount modalEvents(Param("w.modal")->GetValueChangedEvent());
        CEventCount visibleEvents(Param("w.visible")->GetValueChangedEvent());
        Testing::QueueModalAnswer("stop");
        Set("w.modal", 1);
        EXPECT_EQ(Value("w.modal"), 1);
        // A shown window turned modal runs its session.
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        Set("w.visible", 0);
        EXPECT_EQ(visibleEvents.m_Count, 1);
        EXPECT_EQ(Value("w.modal"), 1);
        EXPECT_EQ(modalEvents.m_Count, 1) << "only the object's own write";
    }

    // The content widget is published under the id followed by ".content" and keeps none of the window's
    // visibility, opacity or position; without an id nothing is published at all.
    TEST_F(SkinWindowTest, ContentIdsAndWindowsWithoutId)
    {
        ASSERT_TRUE(Load(kWindow + R"(opacity="50%" h_position="30" visible="true"/>)",
                         kIds + ";w.content.opacity;w.content.visible;w.content.width"));
        EXPECT_EQ(Value("w.opacity"), 0.5);
        EXPECT_EQ(Value("w.content.opacity"), 1);
        EXPECT_EQ(Value("w.content.visible"), 1);
        EXPECT_EQ(Value("w.content.width"), 80);

        NewSkin();
        ASSERT_TRUE(Load(R"(<WINDOW id="" title="A" width="80" height="60"/>)",
                         ".visible;.opacity;.h_position;.content.opacity;.content.visible"));
        AE::ISkinModel& model = m_Skin->GetSkinData().GetSkinModel();
        for (const char* id : {".visible", ".opacity", ".h_position", ".content.opacity", ".content.visible"})
            EXPECT_EQ(model.GetObjects().GetObject(id), nullptr) << id;
        EXPECT_NE(FindWindow("A"), nullptr);
    }

    // A WIDGET with only a width follows its content's height; with both, its size is the given one.
    TEST_F(SkinWindowTest, WidgetSizes)
    {
        ASSERT_TRUE(Load(
            R"(<WIDGET id="a" width="50" background_color="#FF0000"><WIDGET id="in" width="20" height="30"/></WIDGET>
<WIDGET id="b" width="40" height="25" background_color="#0000FF"/>)",
            "a.width;a.height;b.width;b.height"));
        EXPECT_EQ(Value("a.width"), 50);
        EXPECT_EQ(Value("a.height"), 30);
        EXPECT_EQ(Value("b.width"), 40);
        EXPECT_EQ(Value("b.height"), 25);
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u);
        EXPECT_EQ(PixelAt(60, 10), 0x0000FFu);
        EXPECT_EQ(PixelAt(60, 28), 0xFFFFFFu);
    }

    // Positions: an unset coordinate is centred, a set one applied; the user's moves come back into the objects;
    // writing a hidden window's position raises the event at once, a shown one's from the move.
    TEST_F(SkinWindowTest, PositionsAndMoves)
    {
        ASSERT_TRUE(
            Load(R"(<WINDOW id="c" title="C" width="80" height="60"/>)" + kWindow + R"(h_position="100"/>)", kIds));
        GUI::CGenericWindow* centred = FindWindow("C");
        GUI::CGenericWindow* window = FindWindow("A");
        ASSERT_NE(centred, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPosition().x, 100);
        EXPECT_NE(centred->GetPosition().x, 100);
        EXPECT_EQ(window->GetPosition().y, centred->GetPosition().y);
        EXPECT_EQ(Value("w.h_position"), 100);
        EXPECT_EQ(Value("w.v_position"), kUnset);

        // The user drags it: both coordinates come back.
        CEventCount hEvents(Param("w.h_position")->GetValueChangedEvent());
        Testing::DragWindow(NativeOf(window), 20, 10);
        EXPECT_EQ(Value("w.h_position"), 120);
        EXPECT_EQ(Value("w.v_position"), centred->GetPosition().y + 10);
        EXPECT_EQ(hEvents.m_Count, 1);

        // Shown: moved, one event from the move.
        Set("w.h_position", 300);
        EXPECT_EQ(window->GetPosition().x, 300);
        EXPECT_EQ(Value("w.h_position"), 300);
        EXPECT_EQ(hEvents.m_Count, 2);

        // Hidden: stored, the event at once, the window stays.
        Set("w.visible", 0);
        Set("w.h_position", 200);
        EXPECT_EQ(hEvents.m_Count, 3);
        EXPECT_EQ(window->GetPosition().x, 300);
        Set("w.visible", 1);
        EXPECT_EQ(window->GetPosition().x, 200);
    }

    // With "reset_position_on_close" the close box forgets both positions and the next opening is centred; the
    // close box only hides the window.
    TEST_F(SkinWindowTest, CloseBoxWithResetPositionOnClose)
    {
        ASSERT_TRUE(Load(R"(<WINDOW id="c" title="C" width="80" height="60"/>)" + kWindow +
                             R"(h_position="10" v_position="20" reset_position_on_close="true"/>)",
                         kIds));
        GUI::CGenericWindow* window = FindWindow("A");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPosition(), C2DPoint(10, 20));
        Testing::ClickCloseBox(NativeOf(window));
        EXPECT_EQ(Value("w.visible"), 0);
        EXPECT_EQ(Value("w.h_position"), kUnset);
        EXPECT_EQ(Value("w.v_position"), kUnset);
        EXPECT_EQ(FindWindow("A"), window);
        Set("w.visible", 1);
        GUI::CGenericWindow* centred = FindWindow("C");
        ASSERT_NE(centred, nullptr);
        EXPECT_EQ(window->GetPosition().x, centred->GetPosition().x);
        EXPECT_EQ(window->GetPosition().y, centred->GetPosition().y);
    }

    // A modal window's session ends with the user's close: the window hides and its visible object reads 0.
    TEST_F(SkinWindowTest, ModalSessionEndsWithTheCloseBox)
    {
        ASSERT_TRUE(Load(kWindow + R"(modal="1"/>)", kIds));
        EXPECT_EQ(FindWindow("A"), nullptr);
        CEventCount visibleEvents(Param("w.visible")->GetValueChangedEvent());
        Set("w.visible", 1, false);
        GUI::CGenericWindow* window = FindWindow("A");
        ASSERT_NE(window, nullptr);
        // The session starts from the run loop and takes the close box's click, queued before, as its input.
        const AppKit::NSRect frame = NativeOf(window)->frame();
        const AppKit::NSPoint closeBox{frame.origin.x + 12, frame.origin.y + frame.size.height - 11};
        AppKit::NSApplication* application = AppKit::NSApplication::sharedApplication();
        for (const AppKit::NSEventType type : {AppKit::NSEventTypeLeftMouseDown, AppKit::NSEventTypeLeftMouseUp})
            application->postEvent(AppKit::NSEvent::mouseEvent(type, closeBox, 0, 0, 0), ObjC::NO);
        Testing::ProcessEvents();
        EXPECT_EQ(application->modalWindow(), nullptr);
        EXPECT_EQ(Value("w.visible"), 0);
        EXPECT_EQ(NativeOf(window)->isVisible(), ObjC::NO);
        EXPECT_EQ(visibleEvents.m_Count, 2);
    }

    // The skin's view goes (the skin closes): the window's native window goes with it; the view made again opens
    // a new native window with its content.
    TEST_F(SkinWindowTest, ReopenedAfterTheSkinClosed)
    {
        ASSERT_TRUE(Load(kWindow + R"(h_position="40" v_position="50"/>)", kIds));
        GUI::CGenericWindow* window = FindWindow("A");
        ASSERT_NE(window, nullptr);
        m_Skin->DestroySystemObject();
        Testing::ProcessEvents();
        EXPECT_FALSE(window->IsCreated());
        EXPECT_EQ(FindWindow("A"), nullptr);
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Testing::ProcessEvents();
        ASSERT_EQ(FindWindow("A"), window);
        EXPECT_TRUE(window->IsCreated());
        EXPECT_EQ(window->GetPosition(), C2DPoint(40, 50));
        EXPECT_EQ(window->GetClientSize(), C2DSize(80, 60));
        cairo_surface_t* picture = Testing::ComposeWindow(NativeOf(window));
        ASSERT_NE(picture, nullptr);
        cairo_surface_flush(picture);
        const int y = cairo_image_surface_get_height(picture) - 30;
        const auto* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
        EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(row)[40] & 0xFFFFFFu, 0x00FF00u);
        cairo_surface_destroy(picture);
    }

    // Stored positions apply as stored, except that a window whose title bar no screen would show is brought onto
    // the nearest screen; the stored values stay. Positions that are no number count as unset.
    TEST_F(SkinWindowTest, WindowsPutWhereNoScreenShowsThemAreBroughtBack)
    {
        Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), 1}, {AppKit::NSMakeRect(1440, 0, 800, 600), 1}});
        struct CCase
        {
            const char* m_H;
            const char* m_V;
            double m_StoredH;
            double m_StoredV;
            bool m_AsStored;
        };
        const CCase cases[] = {
            {"100", "100", 100, 100, true},
            // On the second screen.
            {"1500", "400", 1500, 400, true},
            {"-5", "-5", -5, -5, true},
            {"2147483647", "2147483647", 2147483647, 2147483647, false},
            {"5000", "100", 5000, 100, false},
            {"1e300", "-1e300", 1e300, -1e300, false},
            {"100", "-500", 100, -500, false},
            {"nan", "100", kUnset, 100, true},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_H) + ", " + c.m_V);
            NewSkin();
            ASSERT_TRUE(Load(kWindow + R"(h_position=")" + c.m_H + R"(" v_position=")" + c.m_V + R"("/>)", kIds));
            GUI::CGenericWindow* window = FindWindow("A");
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(Value("w.h_position"), c.m_StoredH);
            EXPECT_EQ(Value("w.v_position"), c.m_StoredV);
            const C2DPoint position = window->GetPosition();
            if (c.m_AsStored)
            {
                if (c.m_StoredH < kUnset)
                {
                    EXPECT_EQ(position.x, static_cast<int>(c.m_StoredH));
                }
                EXPECT_EQ(position.y, static_cast<int>(c.m_StoredV));
            }
            // The title bar is on a screen: the window answers a point of it.
            const AppKit::NSRect frame = NativeOf(window)->frame();
            const AppKit::NSPoint bar{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height - 5};
            EXPECT_EQ(Testing::WindowAt(bar), NativeOf(window));
        }
    }

    // A floating window over the skin's window on a small screen, at scale 1 and 2.
    TEST_F(SkinWindowTest, GoldenOfAFloatingWindowOnTheScreen)
    {
        for (const double scale : {1.0, 2.0})
        {
            SCOPED_TRACE(scale);
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 128, 80), static_cast<AppKit::CGFloat>(scale)}});
            NewSkin();
            m_Window->setFrame(AppKit::NSMakeRect(4, 4, 100, 60), ObjC::NO);
            const std::string path = m_Folder + "/golden.xml";
            std::ofstream(path) << R"(<SKIN width="100" height="60" background_color="#3060C0">)"
                                << R"(<WINDOW title="F" floating="true" width="40" height="24" )"
                                << R"(background_color="#F0C040" h_position="70" v_position="10">)"
                                << R"(<WIDGET width="20" height="10" background_color="#A02020"/></WINDOW></SKIN>)";
            ASSERT_TRUE(m_Skin->Load(path.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
            Testing::ProcessEvents();
            cairo_surface_t* screen = Testing::ComposeScreen(0);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(cairo_image_surface_get_width(screen), static_cast<int>(128 * scale));
            EXPECT_TRUE(GoldenImage::MatchesGolden(screen, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                                   scale == 1 ? "floating_window_1x" : "floating_window_2x"));
            cairo_surface_destroy(screen);
        }
    }
} // namespace SkinWindowTest
