// XYZ_PARAM_SCRATCH_PAD, XYZ_IMAGE_PARAM_JOYSTICK, XY_PARAM_PAD and XY_ZOOM_SELECT_PAD: controls that drive several
// parameters at once, one control per axis, each with its attribute prefix.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/System/IMessageLog.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Pellam/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "Pellam/DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "Pellam/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/SkinUI/SkinUIImages.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace PadElements
    {
        using Attributes = Containers::IConstNamedAttributes;
        using Control = DataModel::Controls::CParamControl;
        using Pad = DataModel::GUIWidgets::CParamScratchPad;

        // Pairs an attribute prefix with the control it feeds, so that the handlers can treat
        // their axes in one loop. The control pointers point into the widget being built and the
        // tables live only as long as the handler call.
        struct CAxis
        {
            const char* m_Prefix;
            Control* m_Control;
        };

        std::string Prefixed(const char* prefix, const char* name)
        {
            // Prefixed("x_", "param_id") gives "x_param_id".
            return std::string(prefix) + name;
        }

        bool HasBinding(const Attributes& attributes, const char* prefix)
        {
            // Only the presence of the attribute counts. An empty value is still a binding here,
            // so it suppresses the warning.
            return attributes.GetValue(Prefixed(prefix, "param_id").c_str()) != nullptr;
        }

        // The warning of a pad bound to nothing: the element's name, then the text.
        void WarnUnbound(CSkinUIElementsHandler& handler, const char* text)
        {
            Core::IMessageLog* log = handler.GetLog();
            if (log == nullptr)
                return;
            CSkinParser* parser = handler.GetParser();
            // For a scratch pad the full text reads "XYZ_PARAM_SCRATCH_PAD, not connected to any
            // parameter (x, y or z)". The text passed in starts with the comma for this reason;
            // without a parser it stands alone.
            std::string message = parser != nullptr ? parser->GetCurrentElementName() : "";
            message += text;
            log->LogMessage(1, message.c_str(), 0);
        }

        // The pad's size in skin units: 0 where the layout decides (-1), and for any other negative length.
        Core::C2DSize ReadPadSize(const Attributes& attributes, int& width, int& height)
        {
            // The raw values go back to the caller, which compares them with -1 to let the layout
            // decide. A width of -5 also gives a size of 0 but does not hand that side to the
            // layout.
            width = Containers::GetIntAttribute(attributes, "width", -1);
            height = Containers::GetIntAttribute(attributes, "height", -1);
            return Core::C2DSize(std::max(width, 0), std::max(height, 0));
        }

        Core::C2DSize ToPixels(const Core::C2DSize& units, double scale)
        {
            return Core::C2DSize(SkinUI::UnitsToPixels(units.width, scale),
                                 SkinUI::UnitsToPixels(units.height, scale));
        }

        using RangeGetter = int (*)(Pad&);
        using RangeSetter = void (*)(Pad&, int);
        // Gives the three pixel ranges one shape, so that a single loop can both set them from
        // attributes and publish them. The lambdas capture nothing, which is what lets them
        // convert to these plain function pointers.
        struct CPixelRangeAccess
        {
            const char* m_Prefix;
            RangeGetter m_Get;
            RangeSetter m_Set;
        };
        const CPixelRangeAccess kPixelRanges[] = {
            {"x_", [](Pad& pad) { return pad.GetXPixelRange(); }, [](Pad& pad, int v) { pad.SetXPixelRange(v); }},
            {"y_", [](Pad& pad) { return pad.GetYPixelRange(); }, [](Pad& pad, int v) { pad.SetYPixelRange(v); }},
            {"z_", [](Pad& pad) { return pad.GetZPixelRange(); }, [](Pad& pad, int v) { pad.SetZPixelRange(v); }},
        };
    } // namespace PadElements

    bool CSkinUIElementsHandler::BeginScratchPad(const Attributes& attributes)
    {
        using namespace PadElements;
        PushElementStyle(attributes, false);
        // The pad starts with no parameters. Each axis gets its own through the connection made
        // below from its param_id attribute.
        auto* pad = new Pad(nullptr, nullptr, nullptr);
        const CAxis axes[] = {{"x_", &pad->m_XControl}, {"y_", &pad->m_YControl}, {"z_", &pad->m_ZControl}};
        bool bound = false;
        for (const CAxis& axis : axes)
            if (HasBinding(attributes, axis.m_Prefix))
            {
                ConnectParamControlAttribute("param_id", *axis.m_Control, attributes, axis.m_Prefix);
                bound = true;
            }
        // Fine editing is turned off unless the z axis has a binding.
        if (!HasBinding(attributes, "z_"))
            pad->SetFineEditEnabled(false);
        pad->m_MouseControl.SetResetModifierKey(ReadResetModifierKey(attributes));
        if (!bound)
            WarnUnbound(*this, ", not connected to any parameter (x, y or z)");
        bool ok = true;
        // The read stands to the left of && so that it runs for each axis even after one has
        // failed. Written the other way round, the first failure would leave the remaining axes
        // unread.
        for (const CAxis& axis : axes)
            ok = ReadParamControlAttributes(*axis.m_Control, attributes, axis.m_Prefix) && ok;

        const double scale = GetEffectivePixelScale();
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        for (const CPixelRangeAccess& range : kPixelRanges)
        {
            const std::string name = Prefixed(range.m_Prefix, "pixel_range");
            // -1 stands for "not given" and leaves the pad's own range alone. The attribute is in
            // skin units and is converted to pixels before it is stored.
            const int units = Containers::GetIntAttribute(attributes, name.c_str(), -1);
            if (units != -1)
                range.m_Set(*pad, SkinUI::UnitsToPixels(units, scale));
            // The attribute has been applied by now, so skipping the rest only leaves the range
            // unpublished. A pad without an id is still a working pad.
            if (id == nullptr || id[0] == '\0' || filter == nullptr || m_SkinUI == nullptr)
                continue;
            const std::string objectId = std::string(id) + "." + name;
            if (!filter->IsExposed(objectId.c_str()))
                continue;
            // With id "pad" this publishes "pad.x_pixel_range". The parameter calls the getter and
            // setter directly, so its values are pixels, unlike the attribute of the same name,
            // which is in skin units.
            auto* wrapper = new TSettingParam<Pad, int>(pad, range.m_Get, range.m_Set);
            DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
            info.SetType(2);
            info.SetName(objectId.c_str());
            info.SetMin(0.0);
            info.SetMax(static_cast<double>(INT_MAX));
            // The range has been set from the attribute already, so the default is the value the
            // document asked for, or else the pad's own. It is filled in before the info
            // attributes are read.
            info.SetDefault(static_cast<double>(range.m_Get(*pad)));
            const bool read = m_ModelFactory.ReadParamInfoAttributes(info, attributes, name.c_str());
            // The attributes are read while the type is 2 and the type is replaced afterwards.
            // Whatever they do to it, the published type is 1.
            info.SetType(1);
            // The parameter is added even if its attributes could not all be read; both outcomes
            // only feed the handler's result.
            const bool added = m_SkinUI->GetSkinModel().AddParam(
                objectId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1);
            ok = read && added && ok;
        }

        int width = -1;
        int height = -1;
        const Core::C2DSize size = ReadPadSize(attributes, width, height);
        pad->m_Graphics.SetSize(ToPixels(size, scale));
        // The graphics take pixels while AddLightWidget takes the size in skin units. The call
        // stands before && ok so that the pad joins its container even when an attribute failed,
        // and the failure is still returned.
        return AddLightWidget(pad, attributes, true, &size, width == -1, height == -1, true, true) && ok;
    }

    bool CSkinUIElementsHandler::BeginJoystick(const Attributes& attributes)
    {
        using namespace PadElements;
        PushElementStyle(attributes, false);
        auto* joystick = new DataModel::GUIWidgets::CGUIImageParamJoystick(nullptr, nullptr, nullptr);
        const CAxis axes[] = {
            {"x_", &joystick->m_XControl}, {"y_", &joystick->m_YControl}, {"z_", &joystick->m_ZControl}};
        bool bound = false;
        bool ok = true;
        for (const CAxis& axis : axes)
        {
            // A bound axis is connected and its enabled state offered for publishing. An axis
            // without a binding has its control disabled instead, which the scratch pad does not
            // do.
            if (HasBinding(attributes, axis.m_Prefix))
            {
                ConnectParamControlAttribute("param_id", *axis.m_Control, attributes, axis.m_Prefix);
                ok = m_ModelFactory.ExposeEnabled(*axis.m_Control, attributes, axis.m_Prefix) && ok;
                bound = true;
            }
            else
                axis.m_Control->SetEnabled(false);
        }
        if (!HasBinding(attributes, "z_"))
            joystick->SetFineEditEnabled(false);
        joystick->m_MouseControl.SetResetModifierKey(ReadResetModifierKey(attributes));
        if (!bound)
            WarnUnbound(*this, ", not connected to any parameter (x, y or z)");
        for (const CAxis& axis : axes)
            ok = ReadParamControlAttributes(*axis.m_Control, attributes, axis.m_Prefix) && ok;

        namespace Pushable = DataModel::GUIWidgets::PushableWidget;
        struct CThumbState
        {
            int m_State;
            const char* m_Suffix;
        };
        // The normal state has no suffix; the others add theirs as a second name part, so the
        // hover thumb is looked up from "thumb_image" and "_hover".
        static constexpr CThumbState kThumbs[] = {
            {Pushable::kNormal, nullptr},     {Pushable::kDisabled, "_disabled"}, {Pushable::kMouseOver, "_hover"},
            {Pushable::kFocused, "_focus"},   {Pushable::kPushed, "_pushed"},
        };
        for (const CThumbState& thumb : kThumbs)
        {
            std::vector<const char*> names{"thumb_image"};
            if (thumb.m_Suffix != nullptr)
                names.push_back(thumb.m_Suffix);
            CSkinImage image = ReadSkinImage(*this, attributes, names);
            // A state without an image is left as it is and does not count as a failure, so a skin
            // may supply only some of them.
            if (image.m_Image == nullptr)
                continue;
            if (image.m_Transparent)
                joystick->m_Graphics.SetThumbAlphaImage(thumb.m_State, *image.m_Image, image.m_MouseMask.get(), 255);
            else
                joystick->m_Graphics.SetThumbImage(thumb.m_State, *image.m_Image, image.m_MouseMask.get());
        }

        const double scale = GetEffectivePixelScale();
        // The common margin is the fallback for both sides. With margin 4 and h_margin 10, the
        // horizontal margin is 10 units and the vertical one 4, each converted to pixels
        // afterwards.
        const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
        joystick->m_Graphics.SetHMargin(
            SkinUI::UnitsToPixels(Containers::GetIntAttribute(attributes, "h_margin", margin), scale));
        joystick->m_Graphics.SetVMargin(
            SkinUI::UnitsToPixels(Containers::GetIntAttribute(attributes, "v_margin", margin), scale));

        int width = -1;
        int height = -1;
        const Core::C2DSize size = ReadPadSize(attributes, width, height);
        // The pushed state is offered for publishing before the widget is handed to
        // AddLightWidget, and a failure is carried into the result without stopping the
        // construction.
        ok = ExposePushedState(joystick->m_State, attributes) && ok;
        joystick->m_Graphics.SetSize(ToPixels(size, scale));
        return AddLightWidget(joystick, attributes, true, &size, width == -1, height == -1, true, true) && ok;
    }

    bool CSkinUIElementsHandler::BeginXYParamPad(const Attributes& attributes)
    {
        using namespace PadElements;
        PushElementStyle(attributes, false);
        // This pad has two axes only and, unlike the scratch pad and the joystick, reads no reset
        // modifier key and has no fine editing to switch off.
        auto* pad = new DataModel::GUIWidgets::CGUIParamMouseCoordinates(nullptr, nullptr);
        const CAxis axes[] = {{"x_", &pad->m_XControl}, {"y_", &pad->m_YControl}};
        bool bound = false;
        for (const CAxis& axis : axes)
            if (HasBinding(attributes, axis.m_Prefix))
            {
                ConnectParamControlAttribute("param_id", *axis.m_Control, attributes, axis.m_Prefix);
                bound = true;
            }
        if (!bound)
            WarnUnbound(*this, ", not connected to any parameter (x or y)");
        bool ok = true;
        // Unbound axes have their attributes read too, since this loop does not depend on
        // HasBinding.
        for (const CAxis& axis : axes)
            ok = ReadParamControlAttributes(*axis.m_Control, attributes, axis.m_Prefix) && ok;

        int width = -1;
        int height = -1;
        const Core::C2DSize size = ReadPadSize(attributes, width, height);
        pad->m_Graphics.SetSize(ToPixels(size, GetEffectivePixelScale()));
        return AddLightWidget(pad, attributes, true, &size, width == -1, height == -1, true, true) && ok;
    }

    bool CSkinUIElementsHandler::BeginZoomSelectPad(const Attributes& attributes)
    {
        using namespace PadElements;
        PushElementStyle(attributes, false);
        auto* pad = new DataModel::GUIWidgets::CGUIXYZoomSelector(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Position, zoom and offset each have an x and a y control. The prefixes keep their
        // attributes apart: "x_param_id", "x_zoom_param_id" and "x_offset_param_id" bind three
        // different parameters.
        const CAxis axes[] = {{"x_", &pad->m_XControl},
                              {"y_", &pad->m_YControl},
                              {"x_zoom_", &pad->m_XZoomControl},
                              {"y_zoom_", &pad->m_YZoomControl},
                              {"x_offset_", &pad->m_XOffsetControl},
                              {"y_offset_", &pad->m_YOffsetControl}};
        // The six bindings are optional and independent. This element logs no warning when none is
        // present, unlike the other pads.
        for (const CAxis& axis : axes)
            if (HasBinding(attributes, axis.m_Prefix))
                ConnectParamControlAttribute("param_id", *axis.m_Control, attributes, axis.m_Prefix);
        // The selection rectangle is white when no color is given.
        pad->m_Graphics.m_Rectangle.SetColor(
            Containers::GetColorAttribute(attributes, "color", Core::CColor(255, 255, 255)));
        pad->m_MouseControl.SetResetModifierKey(ReadResetModifierKey(attributes));
        bool ok = true;
        for (const CAxis& axis : axes)
            ok = ReadParamControlAttributes(*axis.m_Control, attributes, axis.m_Prefix) && ok;

        int width = -1;
        int height = -1;
        const Core::C2DSize size = ReadPadSize(attributes, width, height);
        // As in the other pads, the graphics get pixels, while the unconverted size goes to
        // AddLightWidget together with the two flags for sides left to the layout.
        pad->m_Graphics.SetSize(ToPixels(size, GetEffectivePixelScale()));
        return AddLightWidget(pad, attributes, true, &size, width == -1, height == -1, true, true) && ok;
    }
} // namespace Pellam::AppEngine
