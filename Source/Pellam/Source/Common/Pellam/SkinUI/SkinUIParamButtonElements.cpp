// The parameter buttons, toggle switches, knobs and menu buttons of skins, in their image and invisible forms:
// IMAGE_PARAM_BUTTON, INVISIBLE_PARAM_BUTTON, IMAGE_PARAM_TOGGLE_SWITCH, INVISIBLE_PARAM_TOGGLE_SWITCH,
// IMAGE_PARAM_KNOB, IMAGE_PARAM_MENU_BUTTON and INVISIBLE_PARAM_MENU_BUTTON.

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "Pellam/DataModel/GUIWidgets/CGUIInvisibleParamControls.h"
#include "Pellam/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/SkinUI/SkinUIImages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace ParamButtonElements
    {
        namespace GW = DataModel::GUIWidgets;
        using Attributes = Containers::IConstNamedAttributes;

        // The most positions a menu button lists. A skin or a script may set any count, up to two billion: past
        // this no menu opens, as for a continuous parameter, rather than building one item per position.
        constexpr int kMaxMenuPositions = 4096;

        // The film strips of the states, in the order they are read: normal, disabled, hover, focus, pushed.
        struct CStrip
        {
            int m_State;
            const char* m_Suffix;
        };
        constexpr CStrip kStrips[] = {{GW::PushableWidget::kNormal, nullptr},
                                      {GW::PushableWidget::kDisabled, "_disabled"},
                                      {GW::PushableWidget::kMouseOver, "_hover"},
                                      {GW::PushableWidget::kFocused, "_focus"},
                                      {GW::PushableWidget::kPushed, "_pushed"}};

        // "images_count" (default 2; the graphics count less than 1 as 1), which is also the control's positions
        // count, and "image_orientation".
        void ReadFrameAttributes(GW::CParamFilmStripGraphics& graphics, const Attributes& attributes)
        {
            graphics.SetFramesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
            // Any value other than "horizontal", including a missing attribute, means that the
            // frames are stacked vertically.
            graphics.SetVerticalStrip(!Containers::AttributeEquals(attributes, "image_orientation", "horizontal"));
        }

        // The five strips, then the graphics' size: the largest strip with its length divided by the frames.
        void ReadFilmStrips(CSkinUIElementsHandler& handler, GW::CParamFilmStripGraphics& graphics,
                            const Attributes& attributes)
        {
            for (const CStrip& strip : kStrips)
            {
                // The normal strip is looked up by "image" alone and the others by "image" plus
                // their suffix, for example "image" and "_pushed".
                std::vector<const char*> names{"image"};
                if (strip.m_Suffix != nullptr)
                    names.push_back(strip.m_Suffix);
                CSkinImage image = ReadSkinImage(handler, attributes, names);
                // A missing strip is not an error: that state gets no image of its own here and
                // the remaining strips are still read.
                if (image.m_Image == nullptr)
                    continue;
                if (image.m_Transparent)
                    graphics.SetStateAlphaImage(strip.m_State, *image.m_Image, image.m_MouseMask.get(), 255);
                else
                    graphics.SetStateImage(strip.m_State, *image.m_Image, image.m_MouseMask.get());
            }
            // Must follow the loop, since it measures the strips just set, and needs the frames
            // count and orientation to be set before this function is called. With 4 frames, a
            // vertical strip of 40 by 160 pixels gives a size of 40 by 40.
            graphics.FitSizeToImages();
        }

        // "loop" is on unless it is "false" or "0".
        bool ReadLoop(const Attributes& attributes)
        {
            return !Containers::IsAttributeFalse(attributes, "loop");
        }

        // "<id>.loop": the button's loop flag as a writable boolean. True when nothing was to be published or it
        // was.
        template <class Button>
        bool ExposeLoop(CSkinUIElementsHandler& handler, Button& button, const Attributes& attributes)
        {
            // A template because it works with both the image button and the invisible one through
            // IsLoop and SetLoop. It must be called after SetLoop, since the current flag becomes
            // the published default.
            const char* id = attributes.GetValue("id");
            ISkinModelExposure* filter = handler.GetModelFactory().GetRequiredFilter();
            ISkinUI* skinUI = handler.GetSkinUI();
            if (id == nullptr || id[0] == '\0' || filter == nullptr || skinUI == nullptr)
                return true;
            const std::string loopId = std::string(id) + ".loop";
            if (!filter->IsExposed(loopId.c_str()))
                return true;
            using Wrapper = DataModel::TCaptureValueWrapper<Button, DataModel::Objects::IConstParamInfo,
                                                            DataModel::Objects::CParamInfo, bool, bool>;
            // The wrapper reads and writes the flag on the button itself through a plain pointer,
            // so a change made through the parameter acts on the button directly.
            auto* wrapper = new Wrapper(&button, &Button::IsLoop, &Button::SetLoop);
            DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
            info.SetName("Loop");
            // The order decides what a document can change. The name is set before the attributes
            // are read, so it is only a starting value; the limits, the texts, the default and the
            // type are set afterwards and override whatever was read.
            const bool read = handler.GetModelFactory().ReadObjectInfoAttributesWithDot(info, attributes, "loop");
            info.SetMin(0.0);
            info.SetMax(1.0);
            // The texts follow the value: 0 shows "false" and 1 shows "true", matching the limits
            // set just above.
            info.SetValueToText(new DataModel::Objects::CEnumToText("false;true", 0), true);
            info.SetDefault(button.IsLoop() ? 1.0 : 0.0);
            info.SetType(DataModel::eParamTypeBoolean);
            // The parameter is added even when its attributes could not be read, and the function
            // then still returns false.
            const bool added = skinUI->GetSkinModel().AddParam(
                loopId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1);
            return read && added;
        }

        // The size of an invisible widget: "width" and "height" (-1, the default, lets the layout decide).
        struct CInvisibleSize
        {
            // A side that is missing gives -1 here and 0 in m_Size. The handlers pass m_Size
            // together with a test for -1, so that the layout can tell a side left to it from one
            // that is really 0.
            explicit CInvisibleSize(const Attributes& attributes)
                : m_Width(Containers::GetIntAttribute(attributes, "width", -1)),
                  m_Height(Containers::GetIntAttribute(attributes, "height", -1)),
                  m_Size(std::max(m_Width, 0), std::max(m_Height, 0))
            {}

            // Members are initialized in the order of their declaration. m_Size is computed from
            // both lengths, so it has to stay below them.
            int m_Width;
            int m_Height;
            Core::C2DSize m_Size;
        };
    } // namespace ParamButtonElements

    void CSkinUIElementsHandler::RegisterParamButtonHandlers()
    {
        // Each of these elements pairs its own start handler with the shared OnWidgetEnd, so what
        // a start handler opens is closed in one place.
        RegisterStart("IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::BeginImageParamButton);
        RegisterEnd("IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::BeginInvisibleParamButton);
        RegisterEnd("INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::BeginImageParamToggleSwitch);
        RegisterEnd("IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::BeginInvisibleParamToggleSwitch);
        RegisterEnd("INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::BeginImageParamKnob);
        RegisterEnd("IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::BeginImageParamMenuButton);
        RegisterEnd("IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::BeginInvisibleParamMenuButton);
        RegisterEnd("INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::OnWidgetEnd);
    }

    bool CSkinUIElementsHandler::BeginImageParamButton(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        // Created without a parameter; the connection on the next line supplies the one named by
        // param_id.
        auto* button = new GW::CGUIImageParamButton(nullptr);
        ConnectParamControlAttribute("param_id", button->m_Control, attributes, "");
        // Has to come before ReadFilmStrips, which fits the graphics' size to the strips using
        // this frames count and orientation.
        ReadFrameAttributes(button->m_Graphics, attributes);
        // Set before ExposeLoop below, which takes the flag's current value as the default of the
        // published parameter.
        button->SetLoop(ReadLoop(attributes));
        button->m_UserControl.SetResetModifierKey(ReadResetModifierKey(attributes));
        bool result = ReadParamControlAttributes(button->m_Control, attributes, "");
        ReadFilmStrips(*this, button->m_Graphics, attributes);
        const char* id = attributes.GetValue("id");
        // Both published names are built from the element's id, so a button without one skips them
        // and is still added as a widget.
        if (id != nullptr && id[0] != '\0')
        {
            // The call stands to the left of && so that an earlier failure does not keep the
            // pushed state from being published. The same order is used for the steps that follow.
            result = ExposePushedState(button->m_State, attributes) && result;
            result = ExposeLoop(*this, *button, attributes) && result;
        }
        // The image decides the size. The graphics measure in pixels, so the size is converted
        // back to skin units for AddLightWidget, and the two false flags say that neither side is
        // left to the layout.
        const Core::C2DSize size = SkinUI::PixelsToUnits(button->m_Graphics.GetSize(), GetEffectivePixelScale());
        return AddLightWidget(button, attributes, true, &size, false, false, true, true) && result;
    }

    bool CSkinUIElementsHandler::BeginInvisibleParamButton(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        // With no images there is no size to derive, so the size comes from the width and height
        // attributes. The loop flag and the published states work as for the image button, but no
        // reset modifier key is read.
        auto* button = new GW::CGUIInvisibleParamButton(nullptr);
        ConnectParamControlAttribute("param_id", button->m_Control, attributes, "");
        button->SetLoop(ReadLoop(attributes));
        bool result = ReadParamControlAttributes(button->m_Control, attributes, "");
        const CInvisibleSize size(attributes);
        const char* id = attributes.GetValue("id");
        if (id != nullptr && id[0] != '\0')
        {
            result = ExposePushedState(button->m_State, attributes) && result;
            result = ExposeLoop(*this, *button, attributes) && result;
        }
        // A width given as 30 with no height yields a size of 30 by 0 with only the second flag
        // true, so just the height is left to the layout.
        return AddLightWidget(button, attributes, true, &size.m_Size, size.m_Width == -1, size.m_Height == -1, true,
                              true) &&
               result;
    }

    bool CSkinUIElementsHandler::BeginImageParamToggleSwitch(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        auto* toggle = new GW::CGUIImageParamToggleSwitch(nullptr);
        bool result = ReadParamControlAttributes(toggle->m_Control, attributes, "");
        ConnectParamControlAttribute("param_id", toggle->m_Control, attributes, "");
        // The switch uses ReadStateImages rather than film strips, so no frames count or strip
        // orientation is read for it. The images must be loaded before GetSize is called below.
        ReadStateImages(*this, toggle->m_Graphics, attributes);
        result = ExposePushedState(toggle->m_State, attributes) && result;
        // The size in pixels comes from the loaded images and is converted to units, so width and
        // height attributes are not read here.
        const Core::C2DSize size = SkinUI::PixelsToUnits(toggle->m_Graphics.GetSize(), GetEffectivePixelScale());
        return AddLightWidget(toggle, attributes, true, &size, false, false, true, true) && result;
    }

    bool CSkinUIElementsHandler::BeginInvisibleParamToggleSwitch(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        auto* toggle = new GW::CGUIInvisibleParamToggleSwitch(nullptr);
        bool result = ReadParamControlAttributes(toggle->m_Control, attributes, "");
        ConnectParamControlAttribute("param_id", toggle->m_Control, attributes, "");
        // Stands in for the images of the visible switch: the area that reacts is given by
        // attributes or left to the layout.
        const CInvisibleSize size(attributes);
        result = ExposePushedState(toggle->m_State, attributes) && result;
        return AddLightWidget(toggle, attributes, true, &size.m_Size, size.m_Width == -1, size.m_Height == -1, true,
                              true) &&
               result;
    }

    bool CSkinUIElementsHandler::BeginImageParamKnob(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        auto* knob = new GW::CGUIImageParamKnob(nullptr);
        ConnectParamControlAttribute("param_id", knob->m_Control, attributes, "");
        // The frames count and, further down, the strip orientation must both be set before
        // ReadFilmStrips fits the size to one frame. The default of 2 is the same as for the image
        // button.
        knob->m_Graphics.SetFramesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
        bool result = ReadParamControlAttributes(knob->m_Control, attributes, "");
        const int pixelRange = Containers::GetIntAttribute(attributes, "pixel_range", -1);
        // -1 means that the attribute is absent and the knob keeps its own range. Other values are
        // skin units and are converted with the scale in force for this element.
        if (pixelRange != -1)
            knob->SetPixelRange(SkinUI::UnitsToPixels(pixelRange, GetEffectivePixelScale()));
        knob->m_MouseControl.SetResetModifierKey(ReadResetModifierKey(attributes));
        // Two separate settings: "orientation" sets the knob itself, "image_orientation" the way
        // the frames lie in the strip. With neither given, the knob is not horizontal and the
        // strip is vertical.
        knob->SetHorizontal(Containers::AttributeEquals(attributes, "orientation", "horizontal"));
        knob->m_Graphics.SetVerticalStrip(!Containers::AttributeEquals(attributes, "image_orientation", "horizontal"));
        ReadFilmStrips(*this, knob->m_Graphics, attributes);
        result = ExposePushedState(knob->m_State, attributes) && result;
        // GetSize is one frame rather than the whole strip, because ReadFilmStrips has divided the
        // length by the frames count.
        const Core::C2DSize size = SkinUI::PixelsToUnits(knob->m_Graphics.GetSize(), GetEffectivePixelScale());
        return AddLightWidget(knob, attributes, true, &size, false, false, true, true) && result;
    }

    // Shared by the image and the invisible menu button, so both read the same attributes and keep
    // the same limit. The caller still has to add the widget and combine this result with its own.
    bool CSkinUIElementsHandler::ReadMenuButtonAction(DataModel::GUIWidgets::CDropDownListButtonAction& action,
                                                      const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        // Set before the parameter is connected, so that the limit is in place by the time a
        // positions count arrives. A parameter with 4096 positions still gets its menu, one with
        // 4097 does not.
        action.SetMaxItemCount(kMaxMenuPositions);
        bool result = ReadParamControlAttributes(action.GetParamControl(), attributes, "");
        // Reads the format of the item texts into the converter used by the menu's items. It is
        // called before && result so that a failure among the control's attributes does not leave
        // the format unread.
        result = m_ModelFactory.ReadValueFormatAttributes(action.GetItemTextViewer().GetTextConverter(), attributes) &&
                 result;
        ConnectParamControlAttribute("param_id", action.GetParamControl(), attributes, "");
        return result;
    }

    bool CSkinUIElementsHandler::BeginImageParamMenuButton(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        auto* menuButton = new GW::CGUIImageParamDropDownList(nullptr);
        // The action carries the control and the item texts; what remains for this handler is the
        // look, the pushed state and the size.
        bool result = ReadMenuButtonAction(menuButton->GetAction(), attributes);
        ReadStateImages(*this, menuButton->m_Graphics, attributes);
        result = ExposePushedState(menuButton->m_State, attributes) && result;
        // The images have been read by now, so their size is known. It fixes both sides of the
        // button, and the layout flags are therefore false.
        const Core::C2DSize size = SkinUI::PixelsToUnits(menuButton->m_Graphics.GetSize(), GetEffectivePixelScale());
        return AddLightWidget(menuButton, attributes, true, &size, false, false, true, true) && result;
    }

    bool CSkinUIElementsHandler::BeginInvisibleParamMenuButton(const Attributes& attributes)
    {
        using namespace ParamButtonElements;
        PushElementStyle(attributes, false);
        auto* menuButton = new GW::CGUIInvisibleParamDropDownList(nullptr);
        bool result = ReadMenuButtonAction(menuButton->GetAction(), attributes);
        // Without images the clickable area comes from width and height, where a missing side is
        // left to the layout.
        const CInvisibleSize size(attributes);
        result = ExposePushedState(menuButton->m_State, attributes) && result;
        // The button is added even if reading its action or publishing its state failed. The
        // failure is still returned, because result is combined after the call.
        return AddLightWidget(menuButton, attributes, true, &size.m_Size, size.m_Width == -1, size.m_Height == -1, true,
                              true) &&
               result;
    }
} // namespace Pellam::AppEngine
