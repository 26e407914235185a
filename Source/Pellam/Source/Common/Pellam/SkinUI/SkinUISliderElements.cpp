// Sliders and meters: IMAGE_PARAM_SLIDER, IMAGE_PARAM_LINEAR_METER and IMAGE_PARAM_METER, and the publication of a
// viewer's position.

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "Pellam/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"
#include "Pellam/Graphics/CImageCatalog.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/SkinUI/SkinUIImages.h"

#include <string>
#include <utility>
#include <vector>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace SliderElements
    {
        using Attributes = Containers::IConstNamedAttributes;
        using Names = std::vector<const char*>;

        // A names list of the image loader and the picture slot it fills.
        struct CPicture
        {
            // The list is handed to ReadSkinImage as it stands: a base name first, then the
            // endings for the part and the state.
            Names m_Names;
            // The state's number in the catalog. The rows are not in numeric order: normal is 1,
            // disabled 0, hover 3 and focus 2.
            int m_Index;
        };

        // The pictures of a slider's track, fill and thumb by widget state: normal, disabled, hover, focus.
        const CPicture kSliderTrack[] = {
            {{"image"}, 1}, {{"image", "_disabled"}, 0}, {{"image", "_hover"}, 3}, {{"image", "_focus"}, 2}};
        // The fill uses the same slot numbers as the track but goes to the bar's second catalog,
        // so a state finds its two pictures under one number. A change to the numbering has to be
        // made in all the tables.
        const CPicture kSliderFill[] = {{{"image", "_selected"}, 1},
                                        {{"image", "_selected", "_disabled"}, 0},
                                        {{"image", "_selected", "_hover"}, 3},
                                        {{"image", "_selected", "_focus"}, 2}};
        const CPicture kSliderThumb[] = {{{"thumb_image"}, 1},
                                         {{"thumb_image", "_disabled"}, 0},
                                         {{"thumb_image", "_hover"}, 3},
                                         {{"thumb_image", "_focus"}, 2}};
        // A meter's pictures: active and inactive.
        const CPicture kMeterTrack[] = {{{"image"}, 1}, {{"image", "_disabled"}, 0}};
        // Meters fill only slots 1 and 0; they have no pictures for hover or focus.
        const CPicture kMeterFill[] = {{{"image", "_selected"}, 1}, {{"image", "_selected", "_disabled"}, 0}};
        const CPicture kMeterThumb[] = {{{"thumb_image"}, 1}, {{"thumb_image", "_disabled"}, 0}};

        // Every picture found goes to its slot: with its alpha when it has transparent pixels.
        template <std::size_t N>
        void ReadPictures(CSkinUIElementsHandler& handler, const Attributes& attributes, Graphics::CImageCatalog& catalog,
                          const CPicture (&pictures)[N])
        {
            // The array's length is deduced, so the four rows of a slider and the two of a meter
            // go through the same code.
            for (const CPicture& picture : pictures)
            {
                // A picture that is not found leaves its slot untouched and is not reported here,
                // so a skin may give only the states it needs.
                CSkinImage image = ReadSkinImage(handler, attributes, picture.m_Names);
                if (image.m_Image == nullptr)
                    continue;
                // The mouse mask is passed on in both cases; only the way of drawing differs. A
                // picture with transparent pixels gets a constant alpha of 255 on top of its own,
                // so that its transparency alone decides.
                if (image.m_Transparent)
                    catalog.SetAlphaImage(picture.m_Index, *image.m_Image, image.m_MouseMask.get(), 255);
                else
                    catalog.SetNormalImage(picture.m_Index, *image.m_Image, image.m_MouseMask.get());
            }
        }

        // A length of the skin in pixels; -1 (automatic) stays -1.
        int ScaledOrAutomatic(const Attributes& attributes, const char* name, double scale)
        {
            // The test comes before the conversion because a scaled -1 could become another number
            // and would no longer be recognised as automatic. A missing attribute and a written -1
            // mean the same.
            const int value = Containers::GetIntAttribute(attributes, name, -1);
            return value == -1 ? -1 : SkinUI::UnitsToPixels(value, scale);
        }

        // The track's margins, converted to pixels.
        void ReadMargins(DataModel::GUIWidgets::CLinearParamGraphics& graphics, const Attributes& attributes,
                         double scale)
        {
            // Margins have no automatic value: a missing one is 0, so both are always converted.
            graphics.GetBar().SetMarginBefore(
                SkinUI::UnitsToPixels(Containers::GetIntAttribute(attributes, "margin_before", 0), scale));
            graphics.GetBar().SetMarginAfter(
                SkinUI::UnitsToPixels(Containers::GetIntAttribute(attributes, "margin_after", 0), scale));
        }

        // The bar takes the size of its largest picture and the thumb of its own, the graphics their natural size;
        // a given "width" or "height" replaces its side. The logical size the widget asks of the layout.
        Core::C2DSize FitLinearGraphics(DataModel::GUIWidgets::CLinearParamGraphics& graphics,
                                        const Attributes& attributes, double scale)
        {
            // Both fits measure pictures, so the catalogs must be filled before this function is
            // called, and ComputeSize must follow both, as it builds on the bar and the thumb.
            graphics.GetBar().FitSizeToImages();
            graphics.GetThumb().FitToImages();
            graphics.SetSize(graphics.ComputeSize());
            const int width = Containers::GetIntAttribute(attributes, "width", -1);
            const int height = Containers::GetIntAttribute(attributes, "height", -1);
            // Without either attribute the natural size in pixels is kept as it is, with no trip
            // through units and back.
            if (width != -1 || height != -1)
            {
                // The replacement is done in units, in which the skin writes its lengths. With
                // width="120" alone, the width becomes 120 units and the height stays that of the
                // pictures.
                Core::C2DSize size = SkinUI::PixelsToUnits(graphics.GetSize(), scale);
                if (width != -1)
                    size.width = width;
                if (height != -1)
                    size.height = height;
                graphics.SetSize(
                    Core::C2DSize(SkinUI::UnitsToPixels(size.width, scale), SkinUI::UnitsToPixels(size.height, scale)));
            }
            // Read back from the graphics instead of returning the written numbers, so the layout
            // is asked for the size the graphics really have after conversion to pixels.
            return SkinUI::PixelsToUnits(graphics.GetSize(), scale);
        }
    } // namespace SliderElements

    // As with the scales, each element gets its own begin method and shares the end handler, since
    // each adds exactly one widget.
    void CSkinUIElementsHandler::RegisterSliderHandlers()
    {
        RegisterStart("IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::BeginImageParamSlider);
        RegisterEnd("IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::BeginImageParamLinearMeter);
        RegisterEnd("IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("IMAGE_PARAM_METER", &CSkinUIElementsHandler::BeginImageParamMeter);
        RegisterEnd("IMAGE_PARAM_METER", &CSkinUIElementsHandler::OnWidgetEnd);
    }

    // Reads the viewer's configuration and then, if the skin wants it, publishes the viewer's
    // position as the read-only parameter "<id>.value". Callers connect the parameter first, so
    // that the position read here is that of the connected viewer.
    bool CSkinUIElementsHandler::ReadParamViewerAttributes(DataModel::Controls::CParamViewer& viewer,
                                                           const Attributes& attributes)
    {
        bool ok = ReadParamViewerConfigAttributes(viewer, attributes, "");
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        // None of these is a failure: the viewer works without being published, and the result is
        // that of the configuration alone.
        if (id == nullptr || id[0] == '\0' || filter == nullptr || m_SkinUI == nullptr)
            return ok;
        const std::string valueId = std::string(id) + ".value";
        if (!filter->IsExposed(valueId.c_str()))
            return ok;
        using Viewer = DataModel::Controls::IParamViewer;
        using Info = DataModel::Objects::CParamInfo;
        using CPositionWrapper =
            DataModel::TConstCaptureValueWrapper<Viewer, DataModel::Objects::IConstParamInfo, Info, double>;
        // The wrapper is written against the IParamViewer interface, so the viewer is named
        // through it once and the pointer, the getter and the event all agree on the type.
        Viewer& shown = viewer;
        // The event lets followers of the parameter hear about each move of the position, and the
        // capture of the viewer is passed along with it.
        auto* wrapper =
            new CPositionWrapper(&shown, &Viewer::GetPosition, &shown.GetPositionChangedEvent(), &shown.GetCapture());
        Info& info = wrapper->GetWritableInfo();
        info.SetName(valueId.c_str());
        // What is published is the position within the range, from 0 to 1, not the parameter's
        // value in its own unit.
        info.SetMin(0.0);
        info.SetMax(1.0);
        // The position at this moment, not the default of the connected parameter.
        info.SetDefault(shown.GetPosition());
        // Real.
        info.SetType(2);
        // The call stands before ok so that the position is published even when the configuration
        // was read badly.
        ok = m_SkinUI->GetSkinModel().AddConstParam(valueId.c_str(), static_cast<DataModel::IConstCaptureParam*>(wrapper),
                                                    filter, 1) &&
             ok;
        return ok;
    }

    // Works in stages that build on each other: connect the parameter, read the control, set the
    // geometry, load the pictures, fit the size, and only then the pixel range and the placing.
    bool CSkinUIElementsHandler::BeginImageParamSlider(const Attributes& attributes)
    {
        using namespace SliderElements;
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CSkinLinearParamSlider(nullptr);
        ConnectParamControlAttribute("param_id", widget->m_Control, attributes, "");
        // Read again by the control attributes, which apply it only when given.
        widget->m_Control.SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", -1));
        // Only the exact word "horizontal" counts, so a missing orientation is not horizontal.
        // RULER has the opposite default.
        widget->SetHorizontal(Containers::AttributeEquals(attributes, "orientation", "horizontal"));
        widget->m_MouseControl.SetResetModifierKey(ReadResetModifierKey(attributes));
        bool ok = ReadParamControlAttributes(widget->m_Control, attributes, "");

        const double scale = GetEffectivePixelScale();
        DataModel::GUIWidgets::CSkinParamLinearSliderGraphics& graphics = widget->m_Graphics;
        ReadMargins(graphics, attributes, scale);
        // Each coordinate is decided on its own: a skin may fix "h_center" and leave "v_center"
        // automatic.
        graphics.SetTrackCenter(Core::C2DPoint(ScaledOrAutomatic(attributes, "h_center", scale),
                                               ScaledOrAutomatic(attributes, "v_center", scale)));
        graphics.SetThumbCenter(Core::C2DPoint(ScaledOrAutomatic(attributes, "thumb_h_center", scale),
                                               ScaledOrAutomatic(attributes, "thumb_v_center", scale)));
        // The catalogs of the track, the fill and the thumb are filled before FitLinearGraphics,
        // which takes its sizes from them.
        ReadPictures(*this, attributes, graphics.GetBar().GetFirstCatalog(), kSliderTrack);
        ReadPictures(*this, attributes, graphics.GetBar().GetSecondCatalog(), kSliderFill);
        ReadPictures(*this, attributes, graphics.GetThumb().GetCatalog(), kSliderThumb);
        const Core::C2DSize size = FitLinearGraphics(graphics, attributes, scale);

        // Until the track is resized again: a layout resize sets the range back to the travel.
        const int pixelRange = Containers::GetIntAttribute(attributes, "pixel_range", -1);
        // Has to follow the fitting above, since resizing the track would replace the range. The
        // attribute is in skin units and -1 leaves the range alone.
        if (pixelRange != -1)
            widget->SetPixelRange(SkinUI::UnitsToPixels(pixelRange, scale));

        // Both this call and AddLightWidget below stand before ok, so an earlier failure is
        // reported without skipping either of them.
        ok = ExposePushedState(widget->m_State, attributes) && ok;
        return AddLightWidget(widget, attributes, true, &size, false, false, true, true) && ok;
    }

    // Shares the margins, pictures and fitting with the slider, but shows a value through a viewer
    // instead of controlling it, so there are no centres, reset key, pixel range or pushed state
    // to read.
    bool CSkinUIElementsHandler::BeginImageParamLinearMeter(const Attributes& attributes)
    {
        using namespace SliderElements;
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIImageParamLinearMeter(nullptr);
        ConnectParamViewerAttribute("param_id", widget->m_Viewer, attributes, "");
        widget->m_Graphics.GetBar().SetHorizontal(Containers::AttributeEquals(attributes, "orientation", "horizontal"));
        // Follows the connection of "param_id", because it may publish the viewer's current
        // position as a default.
        const bool ok = ReadParamViewerAttributes(widget->m_Viewer, attributes);

        const double scale = GetEffectivePixelScale();
        DataModel::GUIWidgets::CGUIImageParamLinearMeterGraphics& graphics = widget->m_Graphics;
        ReadMargins(graphics, attributes, scale);
        ReadPictures(*this, attributes, graphics.GetBar().GetFirstCatalog(), kMeterTrack);
        ReadPictures(*this, attributes, graphics.GetBar().GetSecondCatalog(), kMeterFill);
        ReadPictures(*this, attributes, graphics.GetThumb().GetCatalog(), kMeterThumb);
        const Core::C2DSize size = FitLinearGraphics(graphics, attributes, scale);
        // The size is always known from the pictures or the attributes, so no side is passed as
        // missing.
        return AddLightWidget(widget, attributes, false, &size, false, false, true, true) && ok;
    }

    // Draws from a strip of frames instead of a bar and a thumb, so it uses neither the tables nor
    // the fitting above.
    bool CSkinUIElementsHandler::BeginImageParamMeter(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIImageParamMeter(nullptr);
        ConnectParamViewerAttribute("param_id", widget->m_Viewer, attributes, "");
        DataModel::GUIWidgets::CGUIImageParamMeterGraphics& graphics = widget->m_Graphics;
        // Fewer than one frame counts as one.
        graphics.SetFramesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
        // A strip is vertical unless the skin says "horizontal", which also covers a missing
        // attribute. The count and the direction are set before the pictures arrive and the size
        // is fitted.
        graphics.SetVerticalStrip(!Containers::AttributeEquals(attributes, "image_orientation", "horizontal"));
        const bool ok = ReadParamViewerAttributes(widget->m_Viewer, attributes);
        // The strip for state 1 is the active one and that for state 0 the inactive one, numbered
        // as in the meter tables above. A missing strip is skipped without failing the element.
        for (const auto& [names, state] : {std::pair<std::vector<const char*>, int>{{"image"}, 1},
                                           std::pair<std::vector<const char*>, int>{{"image", "_disabled"}, 0}})
        {
            CSkinImage strip = ReadSkinImage(*this, attributes, names);
            if (strip.m_Image == nullptr)
                continue;
            if (strip.m_Transparent)
                graphics.SetStateAlphaImage(state, *strip.m_Image, strip.m_MouseMask.get(), 255);
            else
                graphics.SetStateImage(state, *strip.m_Image, strip.m_MouseMask.get());
        }
        // This element reads no "width" or "height": its size comes from its pictures alone, so it
        // has to be fitted after both strips were set.
        graphics.FitSizeToImages();
        // The fitted size is in pixels and the layout wants skin units.
        const Core::C2DSize size = SkinUI::PixelsToUnits(graphics.GetSize(), GetEffectivePixelScale());
        return AddLightWidget(widget, attributes, false, &size, false, false, true, true) && ok;
    }
} // namespace Pellam::AppEngine
