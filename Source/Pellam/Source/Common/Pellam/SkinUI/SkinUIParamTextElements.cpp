// The parameter text widgets: PARAM_TEXT (a value shown as text), PARAM_TEXT_CONTROL (a value the user drags,
// clicks and types into) and PARAM_TEXT_EDIT_BOX (a system edit box over a parameter).

#include "Pellam/Core/CColor.h"
#include "Pellam/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTextEditBoxes.h"
#include "Pellam/Graphics/CTextDrawer.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"

#include <cstdint>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace ParamTextElements
    {
        using Attributes = Containers::IConstNamedAttributes;

        // The first colour component sits in the lowest byte: 0x00336699 gives 0x99, 0x66, 0x33,
        // that is 153, 102, 51. The top byte is dropped.
        Core::CColor UnpackTextColor(std::uint32_t packed)
        {
            return Core::CColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
        }

        // Tells an attribute left out or written as empty text from one with a value, which the
        // number read by GetIntAttribute with its default cannot do.
        bool IsAbsentOrEmpty(const Attributes& attributes, const char* name)
        {
            const char* value = attributes.GetValue(name);
            return value == nullptr || *value == '\0';
        }

        // The text colour of each state of a text control: disabled and hover fall back to the normal colour,
        // focus to hover, pushed to focus.
        void ReadStateTextColors(DataModel::GUIWidgets::CTextControlGraphics& graphics, const Attributes& attributes,
                                 const Core::CColor& normal)
        {
            // The order of these declarations matters, since each fallback must already be read.
            // If a skin sets only text_color_hover, focus takes it from hover and pushed takes it
            // from focus, while disabled keeps the normal colour.
            const Core::CColor disabled = Containers::GetColorAttribute(attributes, "text_color_disabled", normal);
            const Core::CColor hover = Containers::GetColorAttribute(attributes, "text_color_hover", normal);
            const Core::CColor focus = Containers::GetColorAttribute(attributes, "text_color_focus", hover);
            const Core::CColor pushed = Containers::GetColorAttribute(attributes, "text_color_pushed", focus);
            const struct
            {
                // The number by which the graphics know the state. In the table 0 is disabled, 1
                // normal, 2 focus, 3 hover and 4 pushed, so the entries are not in numeric order.
                int m_State;
                Core::CColor m_Color;
            } colors[] = {{1, normal}, {0, disabled}, {3, hover}, {2, focus}, {4, pushed}};
            // Only colours that differ are written, so a state already showing the right colour
            // gets no SetTextColor call.
            for (const auto& entry : colors)
                if (graphics.GetTextColor(entry.m_State) != entry.m_Color)
                    graphics.SetTextColor(entry.m_State, entry.m_Color);
        }
    } // namespace ParamTextElements

    // The three elements share one end handler, so each Begin method has to leave the handler in a
    // state OnWidgetEnd can close.
    void CSkinUIElementsHandler::RegisterParamTextHandlers()
    {
        RegisterStart("PARAM_TEXT", &CSkinUIElementsHandler::BeginParamText);
        RegisterEnd("PARAM_TEXT", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::BeginParamTextControl);
        RegisterEnd("PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::BeginParamTextEditBox);
        RegisterEnd("PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::OnWidgetEnd);
    }

    // Last step for both light text widgets: settles the size, sets the drawer's automatic sizing
    // and adds the widget. The drawer must be the widget's own and have its text attributes read
    // already, because the measurement depends on them.
    bool CSkinUIElementsHandler::AddParamTextWidget(GUI::CLightWidget* widget, Graphics::CTextDrawer& drawer,
                                                    const Attributes& attributes, bool control)
    {
        using namespace ParamTextElements;
        // -1 stands for a side the skin left open, here and in the tests below.
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        const double scale = GetEffectivePixelScale();
        if (width == -1)
        {
            // Without a width the text stays on one line.
            Graphics::CTextLayout layout = drawer.GetTextLayout();
            layout.m_Flags &= ~Graphics::CTextLayout::kWordBreak;
            drawer.SetTextLayout(layout);
        }
        // The drawer measures in pixels and the skin in units, so the width is converted on the
        // way in and the result on the way out. An open width is passed as 0.
        const Core::C2DSize measured = SkinUI::PixelsToUnits(
            drawer.GetPreferredSize(width == -1 ? 0 : SkinUI::UnitsToPixels(width, scale), nullptr), scale);
        // Each side is settled on its own: width 80 with no height gives 80 by the height measured
        // for text wrapped at that width.
        const Core::C2DSize size(width != -1 ? width : measured.width, height != -1 ? height : measured.height);
        // The text keeps sizing the drawer on the sides the skin left open.
        if (control)
            drawer.SetAutoSize(width == -1, height == -1);
        else
            drawer.SetAutoSize(IsAbsentOrEmpty(attributes, "width"), IsAbsentOrEmpty(attributes, "height"));
        return AddLightWidget(widget, attributes, control, &size, false, false, width != -1, true);
    }

    // Builds the display-only widget: one viewer bound to param_id, with no control, so nothing
    // here writes to the parameter.
    bool CSkinUIElementsHandler::BeginParamText(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIParamTextWidget(nullptr);
        ConnectParamTextViewerAttribute("param_id", widget->m_TextViewer, attributes, "");
        ReadTextDrawerAttributes(widget->m_Drawer, attributes);
        // Kept in a variable rather than returned at once, so a bad value format still lets the
        // widget be placed before the failure is reported.
        const bool formatted =
            m_ModelFactory.ReadValueFormatAttributes(widget->m_TextViewer.GetTextConverter(), attributes);
        // Comes after the drawer's attributes are read, since an open side is measured from them.
        const bool placed = AddParamTextWidget(widget, widget->m_Drawer, attributes, false);
        return formatted && placed;
    }

    // Sets up two halves that work on one parameter: m_Control changes it and m_TextViewer turns
    // it into text. The value format goes to the viewer's converter, the reset key, pixel range
    // and orientation to the widget.
    bool CSkinUIElementsHandler::BeginParamTextControl(const Attributes& attributes)
    {
        using namespace ParamTextElements;
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIParamTextControl(nullptr, true);
        // Both bindings read the same param_id, so the text shown belongs to the parameter being
        // dragged.
        ConnectParamControlAttribute("param_id", widget->m_Control, attributes, "");
        ConnectParamTextViewerAttribute("param_id", widget->m_TextViewer, attributes, "");
        Graphics::CTextDrawer& drawer = widget->m_Graphics.GetDrawer();
        ReadTextDrawerAttributes(drawer, attributes);
        const bool formatted =
            m_ModelFactory.ReadValueFormatAttributes(widget->m_TextViewer.GetTextConverter(), attributes);
        widget->SetResetModifierKey(ReadResetModifierKey(attributes));

        // Read after PushElementStyle, so the normal colour is the one current for this element.
        // The handler keeps it packed, hence the unpacking.
        ReadStateTextColors(widget->m_Graphics, attributes, UnpackTextColor(GetCurrentTextColor()));
        // The skin gives the range in its own units and the widget takes pixels. Without the
        // attribute, or with -1, the range the widget was built with stays.
        const int pixelRange = Containers::GetIntAttribute(attributes, "pixel_range", -1);
        if (pixelRange != -1)
            widget->SetPixelRange(SkinUI::UnitsToPixels(pixelRange, GetEffectivePixelScale()));
        // Any orientation that does not compare equal to "horizontal" turns the horizontal mode
        // off.
        widget->SetHorizontal(Containers::AttributeEquals(attributes, "orientation", "horizontal"));
        // The three results are joined only at the end, so a failure here does not keep the widget
        // from being placed.
        const bool controlled = ReadParamControlAttributes(widget->m_Control, attributes, "");
        const bool placed = AddParamTextWidget(widget, drawer, attributes, true);
        return controlled && formatted && placed;
    }

    // Differs from the two light widgets: the box is handed to the skin UI as a system widget, and
    // its size and place come from ReadTextEditBoxAttributes instead of AddParamTextWidget.
    bool CSkinUIElementsHandler::BeginParamTextEditBox(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* box = new DataModel::GUIWidgets::CGUISysParamTextEditBox();
        if (m_SkinUI != nullptr)
            m_SkinUI->KeepSystemWidget(box);
        // The control is part of the box, so binding, value format and capture below all act on
        // the box's own object.
        DataModel::Controls::CParamTextControl& control = box->GetTextControl();
        ConnectParamAttribute("param_id", control, attributes, "");
        const bool formatted = m_ModelFactory.ReadValueFormatAttributes(control.GetTextConverter(), attributes);
        const bool placed = ReadTextEditBoxAttributes(*box, attributes);
        // This element does not go through ReadParamControlAttributes, which registers the capture
        // for the text control, so it has to be done here. The control itself is passed, not a
        // separate capture object.
        if (m_SkinUI != nullptr)
            m_SkinUI->AddCapture(&control);
        return formatted && placed;
    }
} // namespace Pellam::AppEngine
