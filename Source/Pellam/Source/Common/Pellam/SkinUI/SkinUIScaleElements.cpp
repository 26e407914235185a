// The scale and grid skin elements drawn along parameter axes: RULER, COLOR_SCALE, GRID and the grid and scales
// of curve graphs, CURVE_GRID, CURVE_XSCALE and CURVE_YSCALE.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/Core/CColor.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIGrid.h"
#include "Pellam/DataModel/GUIWidgets/CGUIRuler.h"
#include "Pellam/Graphics/CTextDrawer.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/System/IMessageLog.h"

#include <climits>
#include <cstdint>
#include <string>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace ScaleElements
    {
        using Grid = DataModel::GUIWidgets::CGridGraphics;
        // Passed to SetType for values that count whole things. The published values still travel
        // as doubles, because the wrappers are all built on double; only the description marks
        // them as integers.
        constexpr int kIntegerType = 1;

        // These small functions give each grid value one plain signature, double(Grid&), so that
        // their addresses fit in the tables of ExposeExtraPixels and BeginGrid and one loop can
        // publish several values.
        double GetXExtraPixels(Grid& grid)
        {
            return grid.GetXExtraPixels();
        }
        double GetYExtraPixels(Grid& grid)
        {
            return grid.GetYExtraPixels();
        }
        double GetXSubdivCount(Grid& grid)
        {
            return grid.GetXSubdivCount();
        }
        double GetYSubdivCount(Grid& grid)
        {
            return grid.GetYSubdivCount();
        }
        // The setters are the writing half of the table in BeginGrid. A parameter hands over a
        // double while the grid takes an int, so the conversion happens here and nowhere else; a
        // new writable count needs the same step.
        void SetXSubdivCount(Grid& grid, double count)
        {
            grid.SetXSubdivCount(DataModel::ToCaptureInteger<int>(count));
        }
        void SetYSubdivCount(Grid& grid, double count)
        {
            grid.SetYSubdivCount(DataModel::ToCaptureInteger<int>(count));
        }

        // The handler's packed text colour.
        Core::CColor TextColorOf(std::uint32_t packed)
        {
            // The lowest byte becomes the first component and the third byte the last; anything
            // above bit 23 is masked away. For example 0x804020 gives CColor(32, 64, 128).
            return Core::CColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
        }

        // Describes a published value as an integer from 0 to INT_MAX under its full id. The
        // default is whatever the caller reads from the grid at that moment, so the grid has to
        // carry its skin values before this is called: a grid read with x_subdiv_count="4"
        // publishes 4 as the default.
        void DescribeCount(DataModel::Objects::CParamInfo& info, const std::string& id, double current)
        {
            info.SetName(id.c_str());
            info.SetMin(0.0);
            info.SetMax(INT_MAX);
            info.SetDefault(current);
            info.SetType(kIntegerType);
        }

        // "<id>.x_extra_pixels" and "<id>.y_extra_pixels", read-only, following the grid's change event.
        bool ExposeExtraPixels(ISkinModel& model, ISkinModelExposure* filter, Grid& graphics, const std::string& base)
        {
            // Stays true when the filter exposes neither value: publishing nothing is not a
            // failure.
            bool ok = true;
            // Each row pairs the end of the id with its getter. The name is appended to the base
            // as it is, so the base must already end with the dot: "main." gives
            // "main.x_extra_pixels".
            const struct
            {
                const char* m_Name;
                double (*m_Get)(Grid&);
            } extras[] = {{"x_extra_pixels", &GetXExtraPixels}, {"y_extra_pixels", &GetYExtraPixels}};
            for (const auto& extra : extras)
            {
                const std::string extraId = base + extra.m_Name;
                // The filter is used without a test, so callers check it for null first. A value
                // it does not expose is skipped before any wrapper is created.
                if (!filter->IsExposed(extraId.c_str()))
                    continue;
                // The wrapper works on the widget's own graphics through a pointer, and takes the
                // grid's event so that a change of the extra pixels reaches whoever follows the
                // parameter. There is no setter, which is what makes the value read-only.
                auto* wrapper =
                    new TConstSettingParam<Grid, double>(&graphics, extra.m_Get, &graphics.GetExtraPixelsChangedEvent());
                DescribeCount(wrapper->GetWritableInfo(), extraId, extra.m_Get(graphics));
                // The call stands on the left of the && so that it runs even after an earlier
                // value failed; the other order would skip the second parameter once the first was
                // refused.
                ok = model.AddConstParam(extraId.c_str(), static_cast<DataModel::IConstCaptureParam*>(wrapper), filter,
                                         1) &&
                     ok;
            }
            return ok;
        }
    } // namespace ScaleElements

    // Ties each element name to the method that builds its widget. The six begin methods all push
    // a style and finish by adding one widget, which is why a single end handler serves them all.
    // A new element of this family needs both lines.
    void CSkinUIElementsHandler::RegisterScaleHandlers()
    {
        RegisterStart("RULER", &CSkinUIElementsHandler::BeginRuler);
        RegisterEnd("RULER", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("COLOR_SCALE", &CSkinUIElementsHandler::BeginColorScale);
        RegisterEnd("COLOR_SCALE", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("GRID", &CSkinUIElementsHandler::BeginGrid);
        RegisterEnd("GRID", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("CURVE_GRID", &CSkinUIElementsHandler::BeginCurveGrid);
        RegisterEnd("CURVE_GRID", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("CURVE_XSCALE", &CSkinUIElementsHandler::BeginCurveXScale);
        RegisterEnd("CURVE_XSCALE", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("CURVE_YSCALE", &CSkinUIElementsHandler::BeginCurveYScale);
        RegisterEnd("CURVE_YSCALE", &CSkinUIElementsHandler::OnWidgetEnd);
    }

    // Builds a ruler in a fixed order: style, parameter information, label format and text,
    // orientation, font, then size. The size comes last because the natural height is fitted to
    // the text and so depends on what was set before it.
    bool CSkinUIElementsHandler::BeginRuler(const Attributes& attributes)
    {
        using namespace ScaleElements;
        // Comes before anything else because the text colour, font and pixel scale used further
        // down are asked from the handler's current state.
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIRuler();
        DataModel::Controls::CParamViewerConfig& config = widget->GetConfig();
        // The null last argument means no prefix for the attribute names; BeginGrid passes "x_"
        // and "y_" in the same place to keep two axes apart. Only the outcome of the attribute
        // reader counts in the result.
        ConnectParamInfoAttribute(config, attributes, nullptr);
        const bool configRead = ReadParamViewerConfigAttributes(config, attributes, nullptr);
        DataModel::GUIWidgets::CGUIRulerGraphics& graphics = widget->GetRulerGraphics();
        // A bad format keeps the default one and is reported by the reader; the labels still show.
        m_ModelFactory.ReadValueFormatAttributes(graphics.GetLabelText().GetTextConverter(), attributes);
        Graphics::CTextDrawer& drawer = graphics.GetTextDrawer();
        ReadTextDrawerAttributes(drawer, attributes);
        // The ruler follows the current text colour unless the skin gives it a "color" of its own.
        graphics.SetColor(Containers::GetColorAttribute(attributes, "color", TextColorOf(GetCurrentTextColor())));

        // "margin" is only the fallback of the margin that belongs to the orientation. A
        // horizontal ruler with margin="4" and h_margin="6" uses 6; without "h_margin" it uses 4,
        // and with neither it uses 0. A "v_margin" on a horizontal ruler is not read.
        const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
        int ownMargin = 0;
        bool centred = false;
        // A local copy, taken after the text attributes were read so that it already holds the
        // skin's alignments. Changes made to it below count only once SetTextLayout puts it back.
        Graphics::CTextLayout layout = drawer.GetTextLayout();
        // Any other value, or no attribute at all, gives a horizontal ruler.
        if (Containers::AttributeEquals(attributes, "orientation", "vertical"))
        {
            // The alignment across the ruler gets a default suited to a vertical one, but only
            // when the skin names none; an explicit "text_h_align" is left as the reader set it.
            graphics.SetVertical(true);
            if (attributes.GetValue("text_h_align") == nullptr)
                layout.m_HorizontalAlignment = 2;
            ownMargin = Containers::GetIntAttribute(attributes, "v_margin", margin);
            // Centring looks at the alignment along the ruler, so a vertical ruler reads
            // "text_v_align" here and a horizontal one "text_h_align". The other alignment stays
            // with the text layout.
            centred = Containers::AttributeEquals(attributes, "text_v_align", "center");
        }
        else
        {
            if (attributes.GetValue("text_v_align") == nullptr)
                layout.m_VerticalAlignment = 0;
            ownMargin = Containers::GetIntAttribute(attributes, "h_margin", margin);
            centred = Containers::AttributeEquals(attributes, "text_h_align", "center");
        }
        drawer.SetTextLayout(layout);
        const double scale = GetEffectivePixelScale();
        // The skin writes margins in its own units while the graphics work in pixels, hence the
        // conversion. The curve scales below do not convert theirs.
        graphics.SetMargin(SkinUI::UnitsToPixels(ownMargin, scale));
        graphics.SetCenter(centred);
        graphics.SetFont(GetCurrentFontObject());
        // Needs the final font and text layout, so it follows both. The height it finds is the
        // ruler's height when the skin gives none.
        graphics.FitHeightToText();

        // The fitted size goes back to skin units so that a written "width" or "height" can
        // replace its side directly. With width="200" alone, the width is 200 units and the height
        // stays that of the text.
        Core::C2DSize size = SkinUI::PixelsToUnits(graphics.GetSize(), scale);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        if (width != -1)
            size.width = width;
        if (height != -1)
            size.height = height;
        // The graphics get pixels, while the same size in units goes to AddLightWidget; keep the
        // two apart when changing either.
        graphics.SetSize(
            Core::C2DSize(SkinUI::UnitsToPixels(size.width, scale), SkinUI::UnitsToPixels(size.height, scale)));
        // Only a missing width is reported as missing. The height is known in any case, since it
        // was fitted to the text. The widget is added before the results are combined, so a ruler
        // with a bad configuration still appears and the element still reports the failure.
        const bool placed = AddLightWidget(widget, attributes, false, &size, width == -1, false, true, true);
        return placed && configRead;
    }

    // Follows the ruler's pattern without any text: there is no font or natural size to fit, so a
    // side that the skin leaves out has no size of its own.
    bool CSkinUIElementsHandler::BeginColorScale(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIColorScaleViewer();
        DataModel::Controls::CParamViewerConfig& config = widget->GetConfig();
        ConnectParamInfoAttribute(config, attributes, nullptr);
        const bool configRead = ReadParamViewerConfigAttributes(config, attributes, nullptr);
        DataModel::GUIWidgets::CColorScaleGraphics& graphics = widget->GetColorScaleGraphics();
        // Without colours of its own the scale runs from black at the low end to white at the high
        // end.
        graphics.SetLowColor(Containers::GetColorAttribute(attributes, "low_color", Core::CColor(0, 0, 0)));
        graphics.SetHighColor(Containers::GetColorAttribute(attributes, "high_color", Core::CColor(255, 255, 255)));
        if (Containers::AttributeEquals(attributes, "orientation", "vertical"))
            graphics.SetVertical(true);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        // A missing side is stored as 0 instead of -1 so that no negative length is converted or
        // set. The flags passed to AddLightWidget tell a missing side from a written 0.
        const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
        const double scale = GetEffectivePixelScale();
        graphics.SetSize(
            Core::C2DSize(SkinUI::UnitsToPixels(size.width, scale), SkinUI::UnitsToPixels(size.height, scale)));
        // With width="100" alone the three size flags are false, true, true; with neither side
        // given they are true, true, false. The third one therefore says whether the skin fixed at
        // least one side.
        const bool placed = AddLightWidget(widget, attributes, false, &size, width == -1, height == -1,
                                           !(width == -1 && height == -1), true);
        return placed && configRead;
    }

    // Unlike the other elements, a grid has two independent axes, either of which may be absent.
    // What the axis readers return is left out of the result; only the published parameters and
    // the placing of the widget decide it.
    bool CSkinUIElementsHandler::BeginGrid(const Attributes& attributes)
    {
        using namespace ScaleElements;
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIGrid();
        Grid& graphics = widget->GetGridGraphics();
        // Only the presence of the attribute is tested, so an empty value still counts as a
        // connected axis and keeps its lines visible.
        const bool hasX = attributes.GetValue("x_param_info_id") != nullptr;
        const bool hasY = attributes.GetValue("y_param_info_id") != nullptr;
        // The axes' readers report through their own messages; a grid draws what it can.
        if (hasX)
        {
            // The prefix selects the attributes of this axis for both readers, so one element can
            // describe two configurations. An axis without information has its lines hidden
            // instead, as there are no values to place them at.
            ConnectParamInfoAttribute(widget->GetXConfig(), attributes, "x_");
            ReadParamViewerConfigAttributes(widget->GetXConfig(), attributes, "x_");
        }
        else
            graphics.SetXLinesVisible(false);
        if (hasY)
        {
            ConnectParamInfoAttribute(widget->GetYConfig(), attributes, "y_");
            ReadParamViewerConfigAttributes(widget->GetYConfig(), attributes, "y_");
        }
        else
            graphics.SetYLinesVisible(false);
        // A grid with neither axis is reported but still built and added, with both sets of lines
        // hidden; the message does not make the element fail. Without a log nothing is reported.
        if (!hasX && !hasY && m_Log != nullptr)
        {
            // Without a parser the element name is simply empty and the message starts at its
            // comma.
            std::string message = m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "";
            message += ", not connected to any parameter information (x or y)";
            m_Log->LogMessage(1, message.c_str(), 0);
        }

        const double lineScale = GetEffectivePixelScale();
        // Colours fall back in two steps: the lines take the text colour when "color" is missing,
        // and the origin and subdivisions then take the colour of the lines. Setting "color" alone
        // thus recolours the whole grid.
        const Core::CColor color = Containers::GetColorAttribute(attributes, "color", TextColorOf(GetCurrentTextColor()));
        graphics.SetLineColor(color);
        graphics.SetLinePenStyle(ReadPenStyle(attributes, "pen_style"));
        // Kept in skin units because it is also the default for the other two widths, and each is
        // scaled when it is set. Passing on an already scaled width would scale it twice:
        // line_width="1.5" at scale 2 is 3 for all three, not 6.
        const double lineWidth = Containers::GetDoubleAttribute(attributes, "line_width", 1.0);
        graphics.SetLineWidth(lineWidth * lineScale);
        graphics.SetOriginColor(Containers::GetColorAttribute(attributes, "origin_color", color));
        graphics.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
        graphics.SetOriginLineWidth(Containers::GetDoubleAttribute(attributes, "origin_line_width", lineWidth) *
                                    lineScale);
        graphics.SetSubdivColor(Containers::GetColorAttribute(attributes, "subdiv_color", color));
        graphics.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
        graphics.SetSubdivLineWidth(Containers::GetDoubleAttribute(attributes, "subdiv_line_width", lineWidth) *
                                    lineScale);
        // Set before the parameters are published below, because those take their defaults from
        // the grid itself.
        graphics.SetXSubdivCount(Containers::GetIntAttribute(attributes, "x_subdiv_count", 0));
        graphics.SetYSubdivCount(Containers::GetIntAttribute(attributes, "y_subdiv_count", 0));

        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
        graphics.SetSize(Core::C2DSize(SkinUI::UnitsToPixels(size.width, lineScale),
                                       SkinUI::UnitsToPixels(size.height, lineScale)));

        bool ok = true;
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        // Parameters are published only for an element with a non-empty id, and only with both a
        // filter and a skin UI at hand. Otherwise the step is skipped and ok stays true.
        if (id != nullptr && id[0] != '\0' && filter != nullptr && m_SkinUI != nullptr)
        {
            ISkinModel& model = m_SkinUI->GetSkinModel();
            const std::string base = std::string(id) + ".";
            ok = ExposeExtraPixels(model, filter, graphics, base);
            // These rows carry a setter as well, so the counts are published as parameters that
            // can be written, whereas the extra pixels can only be read.
            const struct
            {
                const char* m_Name;
                double (*m_Get)(Grid&);
                void (*m_Set)(Grid&, double);
            } counts[] = {{"x_subdiv_count", &GetXSubdivCount, &SetXSubdivCount},
                          {"y_subdiv_count", &GetYSubdivCount, &SetYSubdivCount}};
            for (const auto& count : counts)
            {
                const std::string countId = base + count.m_Name;
                if (!filter->IsExposed(countId.c_str()))
                    continue;
                auto* wrapper = new TSettingParam<Grid, double>(&graphics, count.m_Get, count.m_Set);
                DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
                // The order of these steps matters. The general description comes first, the
                // skin's attributes for this count may then override it, and the type is set again
                // last so that no attribute can turn the count into something other than an
                // integer.
                DescribeCount(info, countId, count.m_Get(graphics));
                const bool read = m_ModelFactory.ReadParamInfoAttributes(info, attributes, count.m_Name);
                info.SetType(kIntegerType);
                // AddParam is evaluated first, so the parameter is added even when its attributes
                // were read badly; the bad read still makes the element fail.
                ok = model.AddParam(countId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1) &&
                     read && ok;
            }
        }
        // Placed on the left of ok so that the grid is added whether or not its parameters could
        // be published.
        return AddLightWidget(widget, attributes, false, &size, width == -1, height == -1,
                              !(width == -1 && height == -1), true) &&
               ok;
    }

    // The axes come from a curve viewer here, not from two parameter configurations, so no line is
    // hidden for a missing axis. The reading of the axes counts in the result.
    bool CSkinUIElementsHandler::BeginCurveGrid(const Attributes& attributes)
    {
        using namespace ScaleElements;
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUICurveGridViewer();
        DataModel::Controls::CCurveViewer& viewer = widget->GetCurveViewer();
        ConnectCurveAttribute("curve_id", viewer, attributes, nullptr);
        bool ok = ReadCurveViewerAxesAttributes(viewer, attributes, nullptr);
        Grid& graphics = widget->GetGridGraphics();
        const Core::CColor text = TextColorOf(GetCurrentTextColor());
        // The origin falls back to the text colour here, not to "color" as in BeginGrid. With
        // color="red" alone, the lines and subdivisions turn red and the origin keeps the text
        // colour.
        graphics.SetOriginColor(Containers::GetColorAttribute(attributes, "origin_color", text));
        graphics.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
        const Core::CColor color = Containers::GetColorAttribute(attributes, "color", text);
        graphics.SetLineColor(color);
        graphics.SetLinePenStyle(ReadPenStyle(attributes, "pen_style"));
        graphics.SetSubdivColor(Containers::GetColorAttribute(attributes, "subdiv_color", color));
        graphics.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
        // Read once from the skin and not published; of the grid's values only the extra pixels
        // become parameters for this element.
        graphics.SetXSubdivCount(Containers::GetIntAttribute(attributes, "x_subdiv_count", 0));
        graphics.SetYSubdivCount(Containers::GetIntAttribute(attributes, "y_subdiv_count", 0));

        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
        const double scale = GetEffectivePixelScale();
        graphics.SetSize(
            Core::C2DSize(SkinUI::UnitsToPixels(size.width, scale), SkinUI::UnitsToPixels(size.height, scale)));
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        // The same conditions as in BeginGrid. The helper stands before ok, so it runs even when
        // the axes were read badly.
        if (id != nullptr && id[0] != '\0' && filter != nullptr && m_SkinUI != nullptr)
            ok = ExposeExtraPixels(m_SkinUI->GetSkinModel(), filter, graphics, std::string(id) + ".") && ok;
        return AddLightWidget(widget, attributes, false, &size, width == -1, height == -1,
                              !(width == -1 && height == -1), true) &&
               ok;
    }

    // Shared by both curve scales. The caller has already pushed the style and created the widget,
    // and passes the viewer and graphics of that same widget. The flag only chooses which margin
    // and alignment attributes are read; it does not turn the ruler, whose direction comes from
    // the widget class.
    bool CSkinUIElementsHandler::BeginCurveScale(GUI::CLightWidget* widget, DataModel::Controls::CCurveViewer& viewer,
                                                 DataModel::GUIWidgets::CGUIRulerGraphics& graphics,
                                                 const Attributes& attributes, bool vertical)
    {
        using namespace ScaleElements;
        ConnectCurveAttribute("curve_id", viewer, attributes, nullptr);
        const bool axesRead = ReadCurveViewerAxesAttributes(viewer, attributes, nullptr);
        // Null when the skin gives no format, which is valid: the check below applies only to a
        // format that was written.
        const char* format = attributes.GetValue("value_format");
        // The reader keeps the default format on a bad one; this element reports it as a failure.
        const bool formatRead =
            m_ModelFactory.ReadValueFormatAttributes(graphics.GetLabelText().GetTextConverter(), attributes) &&
            (format == nullptr || DataModel::Objects::IsValidValueFormat(format));
        graphics.SetColor(Containers::GetColorAttribute(attributes, "color", TextColorOf(GetCurrentTextColor())));
        // Curve scales take their margin as written, whatever the scale.
        graphics.SetMargin(Containers::GetIntAttribute(attributes, vertical ? "v_margin" : "h_margin", 0));
        graphics.SetCenter(Containers::AttributeEquals(attributes, vertical ? "text_v_align" : "text_h_align", "center"));
        graphics.SetFont(GetCurrentFontObject());

        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
        const double scale = GetEffectivePixelScale();
        graphics.SetSize(
            Core::C2DSize(SkinUI::UnitsToPixels(size.width, scale), SkinUI::UnitsToPixels(size.height, scale)));
        // Both sides may be missing here, unlike in BeginRuler, because the height is not fitted
        // to the text. The scale is added before the results are combined, so a bad axis or format
        // is reported without losing the widget.
        const bool placed = AddLightWidget(widget, attributes, false, &size, width == -1, height == -1,
                                           !(width == -1 && height == -1), true);
        return placed && axesRead && formatRead;
    }

    // The style is pushed here because BeginCurveScale already relies on the current colour, font
    // and scale. Passing false selects "h_margin" and "text_h_align".
    bool CSkinUIElementsHandler::BeginCurveXScale(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIXCurveRuler();
        return BeginCurveScale(widget, widget->GetCurveViewer(), widget->GetRulerGraphics(), attributes, false);
    }

    // The vertical counterpart: true selects "v_margin" and "text_v_align".
    bool CSkinUIElementsHandler::BeginCurveYScale(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIYCurveRuler();
        return BeginCurveScale(widget, widget->GetCurveViewer(), widget->GetRulerGraphics(), attributes, true);
    }
} // namespace Pellam::AppEngine
