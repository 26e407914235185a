#pragma once

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/CWidgetRoot.h"
#include "Platform/AppKit/NSEvent.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

// What the tests of the skin's buttons, native controls and pads share: skins written to a temporary folder, loaded
// with three actions of the test registered in the skin model ("a" named "Alpha", "b" named "Beta", "off" disabled,
// each counting its runs), shown in the stand-in window, and input at points of the window's content.
namespace SkinControlFixture
{
    using namespace SkinUIFixture;
    namespace DM = Pellam::DataModel;
    namespace GUI = Pellam::GUI;

    inline constexpr unsigned long kShift = AppKit::NSEventModifierFlagShift;
    inline constexpr unsigned long kControl = AppKit::NSEventModifierFlagControl;
    inline constexpr unsigned long kOption = AppKit::NSEventModifierFlagOption;

    struct CCount : Core::ICommand
    {
        void Execute() override { ++m_Runs; }
        int m_Runs = 0;
    };

    // An action of the test: counts its runs.
    struct CTestAction
    {
        explicit CTestAction(const char* name) : m_Action(&m_Count, 0)
        {
            m_Action.GetWritableInfo().SetName(name);
        }
        int Runs() const { return m_Count.m_Runs; }

        CCount m_Count;
        DM::Objects::CAction m_Action;
    };

    class CSkinControlTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            char name[] = "/tmp/skincontroltestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
            m_Off.m_Action.SetEnabled(false);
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
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
        }
        // The skin's body, with a parameter text naming each id so that the skin exposes it; false when the load
        // reported errors (the skin is still shown).
        bool Load(const std::string& body, std::initializer_list<const char*> ids = {}, double scale = 1.0)
        {
            std::string skin = R"(<SKIN width="300" height="200" background_color="#FFFFFF">)";
            // After the body: the parameter texts leave the body's widgets where the body puts them.
            skin += body;
            for (const char* id : ids)
                skin += std::string("<PARAM_TEXT param_id=\"") + id + "\" width=\"1\" height=\"1\"/>";
            skin += "</SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            std::ofstream(path) << skin;
            AE::ISkinModelExposure* filter = m_Skin->LoadModel(path.c_str());
            AE::ISkinModel& model = m_Skin->GetSkinData().GetSkinModel();
            // As plain actions: the model leaves the test's actions as they are when the skin goes.
            model.AddAction("a", static_cast<DM::Objects::IConstAction*>(&m_A.m_Action), filter, 0);
            model.AddAction("b", static_cast<DM::Objects::IConstAction*>(&m_B.m_Action), filter, 0);
            model.AddAction("off", static_cast<DM::Objects::IConstAction*>(&m_Off.m_Action), filter, 0);
            const bool loaded = m_Skin->Load(path.c_str(), scale);
            EXPECT_TRUE(m_Skin->CreateInNativeView(Content()));
            Testing::ProcessEvents();
            return loaded;
        }
        double Value(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<DM::IConstCaptureParam>(id, false);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        DM::ICaptureParam* Param(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<DM::ICaptureParam>(id, false);
        }
        // The skin's light widgets of a class, in tree order.
        template <class Widget>
        std::vector<Widget*> LightWidgets()
        {
            std::vector<Widget*> found;
            Collect(*m_Skin->GetLightWidget(), found);
            return found;
        }
        template <class Widget>
        static void Collect(GUI::ILightWidget& parent, std::vector<Widget*>& found)
        {
            std::unique_ptr<Pellam::Containers::I2WaysIterator<GUI::ILightWidget>> it(parent.CreateChildrenIterator());
            for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
            {
                if (auto* widget = dynamic_cast<Widget*>(&it->GetItem()))
                    found.push_back(widget);
                Collect(it->GetItem(), found);
            }
        }
        // The native widgets of a class in the window, back to front.
        template <class Widget>
        std::vector<Widget*> NativeWidgets()
        {
            std::vector<Widget*> found;
            CollectNative(Content(), found);
            return found;
        }
        template <class Widget>
        static void CollectNative(AppKit::NSView* view, std::vector<Widget*>& found)
        {
            AppKit::NSArray* subviews = view->subviews();
            for (std::size_t index = 0; index < subviews->count(); ++index)
            {
                auto* child = static_cast<AppKit::NSView*>(subviews->objectAtIndex(index));
                if (auto* widget = dynamic_cast<Widget*>(GUI::CWidgetRoot::FromNativeHandle(child)))
                    found.push_back(widget);
                CollectNative(child, found);
            }
        }

        // The middle of a widget in the window's content.
        static C2DPoint Centre(const GUI::IWidgetBase& widget)
        {
            const C2DPoint at = widget.GetAbsolutePosition();
            const C2DSize size = widget.GetSize();
            return C2DPoint(at.x + size.width / 2, at.y + size.height / 2);
        }

    public:
        // Input at points of the window's content (top-left origin). A press or a click starts a new click
        // sequence: the clock moves past the double-click interval first.
        void Down(double x, double y, int button = 0, unsigned long flags = 0)
        {
            m_Clock.Advance(1000);
            Testing::MouseDown(m_Window, At(x, y), button, flags);
        }
        void Up(double x, double y, int button = 0, unsigned long flags = 0)
        {
            Testing::MouseUp(m_Window, At(x, y), button, flags);
        }
        void Move(double x, double y, unsigned long flags = 0) { Testing::MouseMove(m_Window, At(x, y), flags); }
        void Click(double x, double y, int button = 0, unsigned long flags = 0)
        {
            m_Clock.Advance(1000);
            Testing::Click(m_Window, At(x, y), button, flags);
        }
        void Drag(C2DPoint from, C2DPoint to, unsigned long flags = 0)
        {
            Move(from.x, from.y);
            Down(from.x, from.y, 0, flags);
            Move(to.x, to.y, flags);
            Up(to.x, to.y, 0, flags);
        }

    protected:
        std::string m_Folder;
        CColorBoxFactory m_Boxes;
        CTestAction m_A{"Alpha"};
        CTestAction m_B{"Beta"};
        CTestAction m_Off{"Off"};
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };
} // namespace SkinControlFixture
