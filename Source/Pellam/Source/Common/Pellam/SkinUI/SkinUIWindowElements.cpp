// WIDGET, the light-widget container of skins, and WINDOW, a top-level window of the skin's own whose content is a
// WIDGET made from the same element. A window is created when it is first shown, through an open list of its own
// that a CWindowController keeps; the controller publishes the window's focus, opacity, visibility, modality,
// title and position under the window's id.

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/CColor.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/GUI/IObject.h"
#include "Pellam/GUI/IWindow.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/GUI/OSX/CGenericWindow.h"
#include "Pellam/GUI/OSX/CWindow.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/CWindowController.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace WindowElements
    {
        using Attributes = Containers::IConstNamedAttributes;
        using Info = DataModel::Objects::CParamInfo;
        using StringInfo = DataModel::Objects::CStringInfo;
        using ParamInfo = DataModel::Objects::IConstParamInfo;
        using StringInfoBase = DataModel::Objects::IConstStringInfo;

        enum EParamType : int
        {
            kBoolean = 0,
            kInteger = 1,
            kReal = 2,
        };

        // The largest stored position a description admits.
        constexpr double kMaxPosition = 2147483647.0;

        // The style word of the native window, from the element's flags: five buttons and bars on unless
        // switched off, three more off unless switched on.
        std::uint32_t ReadStyleFlags(const Attributes& attributes)
        {
            using W = GUI::CWindow;
            struct CFlag
            {
                const char* m_Name;
                unsigned m_Bit;
                bool m_DefaultOn;
            };
            constexpr CFlag kFlags[] = {
                {"enable_close", W::kStyleClose, true},         {"enable_minimize", W::kStyleMinimize, true},
                {"enable_maximize", W::kStyleMaximize, true},   {"borderless", W::kStyleBorderless, false},
                {"enable_sys_menu", W::kStyleSystemMenu, true}, {"enable_titlebar", W::kStyleTitleBar, true},
                {"floating", W::kStyleFloating, false},         {"enable_resize", W::kStyleResize, false},
            };
            std::uint32_t flags = 0;
            for (const CFlag& flag : kFlags)
            {
                const bool on = flag.m_DefaultOn ? !Containers::IsAttributeFalse(attributes, flag.m_Name)
                                                 : Containers::IsAttributeTrue(attributes, flag.m_Name);
                if (on)
                    flags |= flag.m_Bit;
            }
            return flags;
        }

        // The skin data's entry for a window: running it destroys the native window (the skin closes); deleting
        // it deletes the window (the skin unloads).
        class CWindowCloseCommand : public Core::ICommand
        {
        public:
            explicit CWindowCloseCommand(GUI::CGenericWindow* window) : m_Window(window) {}
            CWindowCloseCommand(const CWindowCloseCommand&) = delete;
            CWindowCloseCommand& operator=(const CWindowCloseCommand&) = delete;
            void Execute() override { m_Window->DestroySystemObject(); }

        private:
            std::unique_ptr<GUI::CGenericWindow> m_Window;
        };

        // The id of one published object; empty without an id.
        std::string ObjectId(const char* id, const char* suffix)
        {
            return id != nullptr && id[0] != '\0' ? std::string(id) + suffix : std::string();
        }

        // A description of focus, opacity, visible and modal: a real parameter named with the full id, the
        // element's attributes under the property's name, then range, default and type.
        bool DescribeFlag(CSkinModelFactory& factory, Info& info, const std::string& id, const Attributes& attributes,
                          const char* property, double defaultValue, int type)
        {
            info.SetName(id.c_str());
            const bool read = factory.ReadObjectInfoAttributesWithDot(info, attributes, property);
            info.SetMin(0.0);
            info.SetMax(1.0);
            info.SetDefault(defaultValue);
            info.SetType(type);
            return read;
        }

        // The description of a position: its own name and range, the element's attributes under the prefix, and
        // whole numbers shown as such.
        bool DescribePosition(CSkinModelFactory& factory, Info& info, const char* name, double stored,
                              const Attributes& attributes, const char* prefix)
        {
            info.SetName(name);
            info.SetMin(0.0);
            info.SetMax(kMaxPosition);
            info.SetDefault(stored);
            const bool read = factory.ReadParamInfoAttributes(info, attributes, prefix);
            info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
            info.SetType(kInteger);
            return read;
        }
    } // namespace WindowElements

    void CSkinUIElementsHandler::RegisterWindowHandlers()
    {
        RegisterStart("WIDGET", &CSkinUIElementsHandler::BeginWidget);
        RegisterEnd("WIDGET", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("WINDOW", &CSkinUIElementsHandler::BeginWindow);
        RegisterEnd("WINDOW", &CSkinUIElementsHandler::OnWindowEnd);
        RegisterStart("PLML_WIDGET", &CSkinUIElementsHandler::BeginPlmlWidget);
        RegisterEnd("PLML_WIDGET", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("PLML_WINDOW", &CSkinUIElementsHandler::BeginPlmlWindow);
        RegisterEnd("PLML_WINDOW", &CSkinUIElementsHandler::OnWindowEnd);
    }

    void CSkinUIElementsHandler::MakeWindowContentAttributes(const Attributes& attributes,
                                                             Containers::CNamedAttributes& content, bool widgetContent)
    {
        content.CopyFrom(attributes);
        const char* id = attributes.GetValue("id");
        if (id != nullptr && id[0] != '\0')
            content.SetValue("id", (std::string(id) + ".content").c_str());
        for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
            content.RemoveValue(name);
        content.SetValue("mouse_sensitive", "true");
        if (!widgetContent)
            return;
        for (const char* name : {"anti_flicker", "buffered"})
            if (attributes.GetValue(name) == nullptr)
                content.SetValue(name, "false");
    }

    bool CSkinUIElementsHandler::BeginWidget(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        Graphics::I2DGraphics* graphics = nullptr;
        if (attributes.GetValue("background_color") != nullptr)
            graphics = new Graphics::CColorDrawer(
                Containers::GetColorAttribute(attributes, "background_color", Core::CColor(0, 0, 0)), true);
        else
            graphics = new Graphics::C2DEmptyGraphics(true);
        auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(graphics, 1);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        const Core::C2DSize size(std::max(width, 0), std::max(height, 0));
        const bool ok = AddLightWidget(widget, attributes, false, &size, width == -1, height == -1, true, true);
        if (width != -1 && height != -1)
        {
            const double scale = GetEffectivePixelScale();
            graphics->SetSize(
                Core::C2DSize(SkinUI::UnitsToPixels(size.width, scale), SkinUI::UnitsToPixels(size.height, scale)));
        }
        return ok;
    }

    bool CSkinUIElementsHandler::BeginWindow(const Attributes& attributes)
    {
        Containers::CNamedAttributes content;
        BeginWindowFrame(attributes, content, true);
        return BeginWidget(content);
    }

    void CSkinUIElementsHandler::BeginWindowFrame(const Attributes& attributes, Containers::CNamedAttributes& content,
                                                  bool widgetContent)
    {
        using namespace WindowElements;
        MakeWindowContentAttributes(attributes, content, widgetContent);
        PushElementStyle(attributes, true);
        if (m_SkinUI == nullptr)
        {
            // Nothing can own a window: the levels the end handler pops, without one.
            if (!m_ModelOnly)
                m_OpenLists.push_back(GetCurrentOpenList());
            PushCell(nullptr, attributes);
            PushContainer(GetCurrentContainer(), GetCurrentInsertion());
            return;
        }
        auto* window = new GUI::CGenericWindow();
        window->SetHideOnClose(true);
        window->SetStyleFlags(ReadStyleFlags(attributes));
        ISkinModel& model = m_SkinUI->GetSkinModel();

        // The controller, and the window's state as the element gives it.
        auto* controller = new CWindowController(window);
        model.AddDisconnectable(controller, 1);
        if (attributes.GetValue("visible") != nullptr)
            controller->SetVisible(!Containers::IsAttributeFalse(attributes, "visible"));
        if (attributes.GetValue("modal") != nullptr)
        {
            const bool modal = Containers::IsAttributeTrue(attributes, "modal");
            if (modal)
            {
                if (window->IsCreated())
                    window->SetModal(false);
                window->Show(false);
                if (controller->GetResetPositionOnClose())
                    controller->ForgetPositions();
            }
            if (modal != controller->IsModal())
                controller->SetModal(modal);
        }
        bool ok = m_ModelFactory.ExposeEnabled(*window, attributes, nullptr);
        double opacity = 1.0;
        if (SkinUI::ReadOpacityAttribute(attributes, "opacity", opacity))
            window->SetOpacity(static_cast<float>(opacity));
        window->SetTitle(attributes.GetValue("title"));
        if (ISkinWidgetOpenList* list = GetCurrentOpenList())
            list->AddOpenCommand(
                new Core::TReturnCommand<CWindowController, bool>(controller, &CWindowController::Open));
        controller->SetHPosition(
            Containers::GetDoubleAttribute(attributes, "h_position", CWindowController::kUnsetPosition));
        controller->SetVPosition(
            Containers::GetDoubleAttribute(attributes, "v_position", CWindowController::kUnsetPosition));
        controller->SetResetPositionOnClose(Containers::IsAttributeTrue(attributes, "reset_position_on_close"));
        if (!m_ModelOnly)
            m_OpenLists.push_back(&controller->GetOpenList());

        // The published objects, in order, until one fails.
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        if (id != nullptr && id[0] != '\0' && filter != nullptr)
        {
            using IObject = GUI::IObject;
            using FlagWrapper = DataModel::TCaptureValueWrapper<IObject, ParamInfo, Info, bool, bool>;
            using OpacityWrapper = DataModel::TCaptureValueWrapper<IObject, ParamInfo, Info, float, float>;
            using ControllerFlag = DataModel::TCaptureValueWrapper<CWindowController, ParamInfo, Info, bool, bool>;
            using Position = DataModel::TCaptureValueWrapper<CWindowController, ParamInfo, Info, double, double>;
            using Title =
                DataModel::TCaptureValueWrapper<GUI::IWindow, StringInfoBase, StringInfo, const char*, const char*>;
            const auto addParam = [&](const std::string& objectId, DataModel::ICaptureParam* wrapper, bool read) {
                return model.AddParam(objectId.c_str(), wrapper, filter, 1) && read;
            };

            if (std::string objectId = ObjectId(id, ".focus"); ok && filter->IsExposed(objectId.c_str()))
            {
                auto* wrapper =
                    new FlagWrapper(window, &IObject::HasFocus, &IObject::SetFocus, &window->GetFocusChangedEvent());
                const bool read = DescribeFlag(m_ModelFactory, wrapper->GetWritableInfo(), objectId, attributes,
                                               "focus", 0.0, kBoolean);
                ok = addParam(objectId, wrapper, read);
            }
            if (std::string objectId = ObjectId(id, ".opacity"); ok && filter->IsExposed(objectId.c_str()))
            {
                auto* wrapper = new OpacityWrapper(window, &IObject::GetOpacity, &IObject::SetOpacity,
                                                   &window->GetOpacityChangedEvent());
                const bool read = DescribeFlag(m_ModelFactory, wrapper->GetWritableInfo(), objectId, attributes,
                                               "opacity", window->GetOpacity(), kReal);
                ok = addParam(objectId, wrapper, read);
            }
            if (std::string objectId = ObjectId(id, ".visible"); ok && filter->IsExposed(objectId.c_str()))
            {
                auto* wrapper =
                    new ControllerFlag(controller, &CWindowController::IsVisible, &CWindowController::SetVisible,
                                       &controller->GetVisibleChangedEvent());
                const bool read = DescribeFlag(m_ModelFactory, wrapper->GetWritableInfo(), objectId, attributes,
                                               "visible", window->IsVisible() ? 1.0 : 0.0, kBoolean);
                ok = addParam(objectId, wrapper, read);
            }
            if (std::string objectId = ObjectId(id, ".modal"); ok && filter->IsExposed(objectId.c_str()))
            {
                // No change event: the flag changes only through this object and the element.
                auto* wrapper =
                    new ControllerFlag(controller, &CWindowController::IsModal, &CWindowController::SetModal);
                const bool read = DescribeFlag(m_ModelFactory, wrapper->GetWritableInfo(), objectId, attributes,
                                               "modal", controller->IsModal() ? 1.0 : 0.0, kBoolean);
                ok = addParam(objectId, wrapper, read);
            }
            if (std::string objectId = ObjectId(id, ".title"); ok && filter->IsExposed(objectId.c_str()))
            {
                auto* wrapper = new Title(window, &GUI::IWindow::GetTitle, &GUI::IWindow::SetTitle);
                StringInfo& info = wrapper->GetWritableInfo();
                info.SetName(objectId.c_str());
                const bool read = m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, "title");
                info.SetDefaultValue(window->GetTitle());
                ok = model.AddString(objectId.c_str(), static_cast<DataModel::ICaptureString*>(wrapper), filter, 1) &&
                     read;
            }
            if (std::string objectId = ObjectId(id, ".h_position"); ok && filter->IsExposed(objectId.c_str()))
            {
                auto* wrapper = new Position(controller, &CWindowController::GetHPosition,
                                             &CWindowController::SetHPosition, &controller->GetHPositionChangedEvent());
                const bool read = DescribePosition(m_ModelFactory, wrapper->GetWritableInfo(), "H Position",
                                                   controller->GetHPosition(), attributes, "h_position");
                ok = addParam(objectId, wrapper, read);
            }
            if (std::string objectId = ObjectId(id, ".v_position"); ok && filter->IsExposed(objectId.c_str()))
            {
                auto* wrapper = new Position(controller, &CWindowController::GetVPosition,
                                             &CWindowController::SetVPosition, &controller->GetVPositionChangedEvent());
                const bool read = DescribePosition(m_ModelFactory, wrapper->GetWritableInfo(), "V Position",
                                                   controller->GetVPosition(), attributes, "v_position");
                addParam(objectId, wrapper, read);
            }
        }

        // The cell stack stays balanced for the end handler; the window is made where the element stands once its
        // controller opens; the content is made inside it.
        PushCell(nullptr, attributes);
        if (!window->IsCreated())
        {
            RegisterWindowOpening(*window);
            m_SkinUI->AddCloseCommand(new CWindowCloseCommand(window));
        }
        CContainerRecord record;
        record.m_FirstEntry = GetCurrentContainer().m_FirstEntry;
        record.m_Window = window;
        PushContainer(record, CInsertionRecord{});
    }
} // namespace Pellam::AppEngine
