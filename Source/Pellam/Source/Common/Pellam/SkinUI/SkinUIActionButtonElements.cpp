// IMAGE_ACTION_BUTTON, INVISIBLE_ACTION_BUTTON, SYSTEM_ACTION_BUTTON, SYSTEM_PARAM_CHECKBOX and
// SYSTEM_PARAM_DROPDOWN_LIST: buttons that run the skin's actions and native controls bound to parameters.

#include "Pellam/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysActionButton.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Pellam/GUI/CDefaultButtonManager.h"
#include "Pellam/GUI/IWindow.h"
#include "Pellam/GUI/OSX/CWidget.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/SkinUI/SkinUIImages.h"

#include <algorithm>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace ActionButtonElements
    {
        using Attributes = Containers::IConstNamedAttributes;

        // Lays out a native control where the element stands and has it made when the open list opens; the skin
        // keeps it. Pushed as the container of what the element holds. True when a layout cell was made.
        bool AddSystemWidget(CSkinUIElementsHandler& handler, GUI::CWidget& widget, const Attributes& attributes,
                             const Core::C2DSize* size, bool autoWidth, bool autoHeight, bool applySize)
        {
            Layout::ILayoutCell* cell = handler.BuildWidgetCell(widget, attributes, size, autoWidth, autoHeight,
                                                                applySize);
            if (widget.GetNativeHandle() == nullptr)
                handler.RegisterWidgetOpening(widget);
            if (ISkinUI* skinUI = handler.GetSkinUI())
                skinUI->KeepSystemWidget(&widget);
            const CSkinUIElementsHandler::CContainerRecord& current = handler.GetCurrentContainer();
            CSkinUIElementsHandler::CInsertionRecord inner = handler.GetCurrentInsertion();
            inner.m_NativeSibling = nullptr;
            inner.m_LightSibling = nullptr;
            handler.PushContainer(
                CSkinUIElementsHandler::CContainerRecord{current.m_FirstEntry, &widget, nullptr, current.m_Window,
                                                         false},
                inner);
            return cell != nullptr;
        }

        // The click binding ("action" wins over "action_id") and the right-click binding, each only when the
        // element names one.
        template <class Button>
        void ConnectActions(CSkinUIElementsHandler& handler, Button& button, const Attributes& attributes)
        {
            if (attributes.GetValue("action") != nullptr || attributes.GetValue("action_id") != nullptr)
                handler.ConnectActionAttribute("action_id", button.m_ActionControl, attributes, nullptr);
            if (attributes.GetValue("right_click_action_id") != nullptr)
                handler.ConnectActionAttribute("right_click_action_id", button.m_RightActionControl, attributes,
                                               nullptr);
        }

        // What the image and invisible buttons do once they are placed: disabled until an action is bound, and
        // the skin follows the presses.
        template <class Button>
        void FollowAction(CSkinUIElementsHandler& handler, Button& button)
        {
            button.SetEnabled(button.m_ActionControl.IsEnabled());
            if (ISkinUI* skinUI = handler.GetSkinUI())
                skinUI->AddCapture(&button.m_ActionControl);
        }

        // A size attribute in skin units, with its default.
        Core::C2DSize ReadSize(const Attributes& attributes, const Core::C2DSize& byDefault)
        {
            return Core::C2DSize(Containers::GetIntAttribute(attributes, "width", byDefault.width),
                                 Containers::GetIntAttribute(attributes, "height", byDefault.height));
        }

        Core::C2DSize ToPixels(const Core::C2DSize& units, double scale)
        {
            return Core::C2DSize(SkinUI::UnitsToPixels(units.width, scale),
                                 SkinUI::UnitsToPixels(units.height, scale));
        }
    } // namespace ActionButtonElements

    bool CSkinUIElementsHandler::BeginImageActionButton(const Attributes& attributes)
    {
        using namespace ActionButtonElements;
        PushElementStyle(attributes, false);
        auto* button = new DataModel::GUIWidgets::CGUIImageActionButton(nullptr, nullptr);
        ConnectActions(*this, *button, attributes);
        ReadStateImages(*this, button->m_Graphics, attributes);
        const bool pushed = ExposePushedState(button->m_State, attributes);
        button->m_UserControl.SetExecuteOnMouseDown(Containers::IsAttributeTrue(attributes, "execute_on_mouse_down"));
        const Core::C2DSize size = SkinUI::PixelsToUnits(button->m_Graphics.GetSize(), GetEffectivePixelScale());
        const bool ok = AddLightWidget(button, attributes, true, &size, false, false, true, true);
        FollowAction(*this, *button);
        return ok && pushed;
    }

    bool CSkinUIElementsHandler::BeginInvisibleActionButton(const Attributes& attributes)
    {
        using namespace ActionButtonElements;
        PushElementStyle(attributes, false);
        auto* button = new DataModel::GUIWidgets::CGUIInvisibleActionButton(nullptr, nullptr);
        ConnectActions(*this, *button, attributes);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        const Core::C2DSize size(std::max(width, 0), std::max(height, 0));
        const bool pushed = ExposePushedState(button->m_State, attributes);
        button->m_UserControl.SetExecuteOnMouseDown(Containers::IsAttributeTrue(attributes, "execute_on_mouse_down"));
        const bool ok = AddLightWidget(button, attributes, true, &size, width == -1, height == -1, true, true);
        FollowAction(*this, *button);
        return ok && pushed;
    }

    bool CSkinUIElementsHandler::BeginSystemActionButton(const Attributes& attributes)
    {
        using namespace ActionButtonElements;
        PushElementStyle(attributes, false);
        auto* button = new DataModel::GUIWidgets::CGUISysActionButton(nullptr);
        // Always bound: without an attribute the empty id is reported when the bindings run.
        ConnectActionAttribute("action_id", button->m_ActionControl, attributes, nullptr);
        GUI::IWindow* window = GetCurrentContainer().m_Window;
        if (window != nullptr)
            window->GetDefaultButtonManager().AddButton(*button);
        if (Containers::IsAttributeTrue(attributes, "default_button"))
        {
            if (window != nullptr)
                window->GetDefaultButtonManager().SetDefaultButton(button);
            else
                button->SetDefault(true);
        }
        // The natural size in pixels counts as skin units: the button grows with the scale, as its font does.
        const Core::C2DSize size = ReadSize(attributes, button->GetSize());
        button->SetFont(GetCurrentFontObject());
        button->SetSize(ToPixels(size, GetEffectivePixelScale()));
        const Core::C2DSize empty;
        const bool ok = AddSystemWidget(*this, *button, attributes, &empty, false, false, false);
        button->SetEnabled(button->m_ActionControl.IsEnabled());
        if (m_SkinUI != nullptr)
            m_SkinUI->AddCapture(&button->m_ActionControl);
        return ok;
    }

    bool CSkinUIElementsHandler::BeginSystemParamCheckBox(const Attributes& attributes)
    {
        using namespace ActionButtonElements;
        PushElementStyle(attributes, false);
        auto* box = new DataModel::GUIWidgets::CGUISysParamCheckBox(nullptr);
        ConnectParamControlAttribute("param_id", box->m_Control, attributes, nullptr);
        const bool control = ReadParamControlAttributes(box->m_Control, attributes, nullptr);
        box->SetPushButtonStyle(Containers::IsAttributeTrue(attributes, "button_style"));
        // The box keeps its pixel size at every scale: its natural size is taken back to skin units first.
        const double scale = GetEffectivePixelScale();
        const Core::C2DSize size = ReadSize(attributes, SkinUI::PixelsToUnits(box->GetSize(), scale));
        box->SetSize(ToPixels(size, scale));
        const Core::C2DSize empty;
        const bool ok = AddSystemWidget(*this, *box, attributes, &empty, false, false, false);
        return ok && control;
    }

    bool CSkinUIElementsHandler::BeginSystemParamDropDownList(const Attributes& attributes)
    {
        using namespace ActionButtonElements;
        PushElementStyle(attributes, false);
        auto* list = new DataModel::GUIWidgets::CGUISysParamDropDownList(nullptr, true);
        ConnectParamControlAttribute("param_id", list->m_Control, attributes, nullptr);
        ConnectParamTextViewerAttribute("param_id", list->m_TextViewer, attributes, nullptr);
        const bool control = ReadParamControlAttributes(list->m_Control, attributes, nullptr);
        const bool format =
            m_ModelFactory.ReadValueFormatAttributes(list->m_TextViewer.GetTextConverter(), attributes);
        const Core::C2DSize size = ReadSize(attributes, list->GetSize());
        list->SetFont(GetCurrentFontObject());
        list->SetSize(ToPixels(size, GetEffectivePixelScale()));
        const Core::C2DSize empty;
        const bool ok = AddSystemWidget(*this, *list, attributes, &empty, false, false, false);
        return ok && control && format;
    }
} // namespace Pellam::AppEngine
