#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/Core/Align.h"
#include "Pellam/Core/IntegerConversions.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Layout/CGroupLayoutCell.h"
#include "Pellam/Layout/CTableLayoutCell.h"
#include "Pellam/Layout/IGroupLayoutCell.h"
#include "Pellam/Layout/ILayoutOptions.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/System/IMessageLog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace Pellam::AppEngine
{
    // One exposed object of a cell: its description and how to make the wrapper over the cell.
    struct CSkinUIElementsHandler::CCellObject
    {
        const char* m_Suffix;
        const char* m_Name;
        double m_Min;
        double m_Max;
        double m_Default;
        // True: the "param" reader (the suffix's ".min", ".max", ".default" too), else the "info" reader.
        bool m_ParamOverrides;
        // A ';' list of value texts from 0; null: the "%.0f" format when m_Format, else the default conversion.
        const char* m_Texts;
        bool m_Format;
        int m_Type;
        bool m_ReadOnly;
        // The wrapper over the cell, described by a copy of the description.
        std::function<DataModel::ICaptureParam*(const DataModel::Objects::CParamInfo&)> m_MakeWritable;
        std::function<DataModel::IConstCaptureParam*(const DataModel::Objects::CParamInfo&)> m_MakeReadOnly;
    };

    namespace
    {
        using Attributes = Containers::IConstNamedAttributes;
        using Layout::IGroupLayoutCell;
        using Layout::ILayoutCell;
        using Layout::ILayoutOptions;
        constexpr double kMaxInt = 2147483647.0;

        Core::C2DSize LayoutSizeOf(int width, int height)
        {
            return Core::C2DSize(width < 0 ? 0 : width, height < 0 ? 0 : height);
        }

        // A text whose last '%' is its last character and which reads as a number: that number.
        bool ReadPercentage(const char* text, double& value)
        {
            if (text == nullptr || text[0] == '\0')
                return false;
            const char* last = std::strrchr(text, '%');
            if (last == nullptr || last[1] != '\0')
                return false;
            char* end = nullptr;
            const double number = std::strtod(text, &end);
            if (end == text || !std::isfinite(number))
                return false;
            value = number;
            return true;
        }

        template <class Object> using TParam = TSettingParam<Object, double>;
        template <class Object> using TConstParam = TConstSettingParam<Object, double>;
        using Info = DataModel::Objects::CParamInfo;

        template <class Object> DataModel::ICaptureParam* Describe(TParam<Object>* wrapper, const Info& info)
        {
            wrapper->GetWritableInfo().CopyFrom(info);
            return static_cast<DataModel::ICaptureParam*>(wrapper);
        }
        template <class Object> DataModel::IConstCaptureParam* Describe(TConstParam<Object>* wrapper, const Info& info)
        {
            wrapper->GetWritableInfo().CopyFrom(info);
            return static_cast<DataModel::IConstCaptureParam*>(wrapper);
        }
    } // namespace

    bool CSkinUIElementsHandler::ExposeCellObject(const Attributes& attributes, const CCellObject& object)
    {
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        if (id == nullptr || id[0] == '\0' || filter == nullptr || m_SkinUI == nullptr)
            return true;
        const std::string fullId = std::string(id) + "." + object.m_Suffix;
        if (!filter->IsExposed(fullId.c_str()))
            return true;

        DataModel::Objects::CParamInfo info(2, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr);
        info.SetName(object.m_Name);
        bool ok = true;
        if (object.m_ParamOverrides)
        {
            info.SetMin(object.m_Min);
            info.SetMax(object.m_Max);
            info.SetDefault(object.m_Default);
            ok = m_ModelFactory.ReadParamInfoAttributes(info, attributes, object.m_Suffix);
        }
        else
        {
            ok = m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, object.m_Suffix);
            info.SetMin(object.m_Min);
            info.SetMax(object.m_Max);
        }
        if (object.m_Texts != nullptr)
            info.SetValueToText(new DataModel::Objects::CEnumToText(object.m_Texts, 0), true);
        else if (object.m_Format)
            info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
        if (!object.m_ParamOverrides)
            info.SetDefault(object.m_Default);
        info.SetType(object.m_Type);

        ISkinModel& model = m_SkinUI->GetSkinModel();
        if (object.m_ReadOnly)
            return model.AddConstParam(fullId.c_str(), object.m_MakeReadOnly(info), filter, 1) && ok;
        return model.AddParam(fullId.c_str(), object.m_MakeWritable(info), filter, 1) && ok;
    }

    bool CSkinUIElementsHandler::ReadLayoutCellAttributes(IGroupLayoutCell& cell, const Attributes& attributes)
    {
        ILayoutCell& layout = cell;
        const Core::Align::EHAlign hAlign = Containers::AttributeEquals(attributes, "internal_h_align", "left")
                                                ? Core::Align::EHAlign::Left
                                            : Containers::AttributeEquals(attributes, "internal_h_align", "right")
                                                ? Core::Align::EHAlign::Right
                                                : Core::Align::EHAlign::Center;
        const Core::Align::EVAlign vAlign = Containers::AttributeEquals(attributes, "internal_v_align", "top")
                                                ? Core::Align::EVAlign::Top
                                            : Containers::AttributeEquals(attributes, "internal_v_align", "bottom")
                                                ? Core::Align::EVAlign::Bottom
                                                : Core::Align::EVAlign::Center;
        cell.SetInternalAlign(Layout::CInternalAlign(hAlign, vAlign));
        layout.SetDisplayed(!Containers::IsAttributeFalse(attributes, "display"));
        layout.SetOffset(Core::C2DVector(Containers::GetIntAttribute(attributes, "h_offset", 0),
                                         Containers::GetIntAttribute(attributes, "v_offset", 0)));
        double scale = 1.0;
        bool ok = m_Parser == nullptr || m_Parser->GetDoubleAttributeOrFormula(attributes, "scaling", &scale);
        if (!ok || !std::isfinite(scale))
        {
            ok = false;
            scale = 1.0;
        }
        layout.SetScale(scale);
        layout.SetMinSize(Core::C2DSize(Containers::GetIntAttribute(attributes, "min_width", -1),
                                        Containers::GetIntAttribute(attributes, "min_height", -1)));
        layout.SetMaxSize(Core::C2DSize(Containers::GetIntAttribute(attributes, "max_width", -1),
                                        Containers::GetIntAttribute(attributes, "max_height", -1)));
        const char* id = attributes.GetValue("id");
        if (id == nullptr || id[0] == '\0' || !ok)
            return ok;

        IGroupLayoutCell* group = &cell;
        ILayoutCell* plain = &layout;
        const Core::C2DSize min = layout.GetMinSize();
        const Core::C2DSize max = layout.GetMaxSize();
        const double minWidth = min.width, minHeight = min.height, maxWidth = max.width, maxHeight = max.height;
        const double width = layout.GetSize().width, height = layout.GetSize().height;
        const double x = layout.GetPosition().x, y = layout.GetPosition().y;
        const CCellObject objects[] = {
            {"h_margin", "H Margin", static_cast<double>(Containers::GetIntAttribute(attributes, "min_h_margin", -100)),
             static_cast<double>(Containers::GetIntAttribute(attributes, "max_h_margin", 100)),
             static_cast<double>(cell.GetHMargin()), true, nullptr, true, 1, false,
             [group](const Info& info) {
                 return Describe(new TParam<IGroupLayoutCell>(
                     group, [](IGroupLayoutCell& c) { return static_cast<double>(c.GetHMargin()); },
                     [](IGroupLayoutCell& c, double v) { c.SetHMargin(Core::RoundToInt(v)); }), info);
             },
             nullptr},
            {"v_margin", "V Margin", static_cast<double>(Containers::GetIntAttribute(attributes, "min_v_margin", -100)),
             static_cast<double>(Containers::GetIntAttribute(attributes, "max_v_margin", 100)),
             static_cast<double>(cell.GetVMargin()), true, nullptr, true, 1, false,
             [group](const Info& info) {
                 return Describe(new TParam<IGroupLayoutCell>(
                     group, [](IGroupLayoutCell& c) { return static_cast<double>(c.GetVMargin()); },
                     [](IGroupLayoutCell& c, double v) { c.SetVMargin(Core::RoundToInt(v)); }), info);
             },
             nullptr},
            {"internal_h_align", "Internal H-Align", 0, 2, static_cast<double>(cell.GetInternalHAlign()), false,
             "left;center;right", false, 1, false,
             [group](const Info& info) {
                 return Describe(new TParam<IGroupLayoutCell>(
                     group, [](IGroupLayoutCell& c) { return static_cast<double>(c.GetInternalHAlign()); },
                     [](IGroupLayoutCell& c, double v) {
                         c.SetInternalHAlign(static_cast<Core::Align::EHAlign>(std::clamp(Core::RoundToInt(v), 0, 2)));
                     }), info);
             },
             nullptr},
            {"internal_v_align", "Internal V-Align", 0, 2, static_cast<double>(cell.GetInternalVAlign()), false,
             "top;center;bottom", false, 1, false,
             [group](const Info& info) {
                 return Describe(new TParam<IGroupLayoutCell>(
                     group, [](IGroupLayoutCell& c) { return static_cast<double>(c.GetInternalVAlign()); },
                     [](IGroupLayoutCell& c, double v) {
                         c.SetInternalVAlign(static_cast<Core::Align::EVAlign>(std::clamp(Core::RoundToInt(v), 0, 2)));
                     }), info);
             },
             nullptr},
            {"display", "Display", 0, 1, layout.IsDisplayed() ? 1.0 : 0.0, false, "false;true", false, 0, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return c.IsDisplayed() ? 1.0 : 0.0; },
                     [](ILayoutCell& c, double v) { c.SetDisplayed(v >= 0.5); }), info);
             },
             nullptr},
            {"scaling", "Scaling", 0, std::max(layout.GetScale(), 100.0), layout.GetScale(), true, nullptr, false, 2,
             false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return c.GetScale(); },
                     [](ILayoutCell& c, double v) {
                         if (std::isfinite(v))
                             c.SetScale(v);
                     }), info);
             },
             nullptr},
            {"width", "Width", std::max(0.0, minWidth), maxWidth < 0 ? kMaxInt : maxWidth, width,
             true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetSize().width); },
                     [](ILayoutCell& c, double v) { c.SetFixedWidth(Core::C2DSize(Core::RoundToInt(v), 0)); },
                     &plain->GetSizeChangedEvent()), info);
             },
             nullptr},
            {"height", "Height", std::max(0.0, minHeight), maxHeight < 0 ? kMaxInt : maxHeight,
             height, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetSize().height); },
                     [](ILayoutCell& c, double v) { c.SetFixedHeight(Core::C2DSize(0, Core::RoundToInt(v))); },
                     &plain->GetSizeChangedEvent()), info);
             },
             nullptr},
            {"min_width", "Min Width", -1, kMaxInt, minWidth, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetMinSize().width); },
                     [](ILayoutCell& c, double v) {
                         c.SetMinSize(Core::C2DSize(Core::RoundToInt(v), c.GetMinSize().height));
                     }), info);
             },
             nullptr},
            {"min_height", "Min Height", -1, kMaxInt, minHeight, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetMinSize().height); },
                     [](ILayoutCell& c, double v) {
                         c.SetMinSize(Core::C2DSize(c.GetMinSize().width, Core::RoundToInt(v)));
                     }), info);
             },
             nullptr},
            {"max_width", "Max Width", -1, kMaxInt, maxWidth, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetMaxSize().width); },
                     [](ILayoutCell& c, double v) {
                         c.SetMaxSize(Core::C2DSize(Core::RoundToInt(v), c.GetMaxSize().height));
                     }), info);
             },
             nullptr},
            {"max_height", "Max Height", -1, kMaxInt, maxHeight, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetMaxSize().height); },
                     [](ILayoutCell& c, double v) {
                         c.SetMaxSize(Core::C2DSize(c.GetMaxSize().width, Core::RoundToInt(v)));
                     }), info);
             },
             nullptr},
            {"h_position", "H Position", 0, kMaxInt, x, true, nullptr, true, 1, true, nullptr,
             [plain](const Info& info) {
                 return Describe(new TConstParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetPosition().x); },
                     &plain->GetPositionChangedEvent()), info);
             }},
            {"v_position", "V Position", 0, kMaxInt, y, true, nullptr, true, 1, true, nullptr,
             [plain](const Info& info) {
                 return Describe(new TConstParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetPosition().y); },
                     &plain->GetPositionChangedEvent()), info);
             }},
            {"h_offset", "Horizontal Offset", 0, kMaxInt, 0, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetOffset().dx); },
                     [](ILayoutCell& c, double v) {
                         c.SetOffset(Core::C2DVector(Core::RoundToInt(v), c.GetOffset().dy));
                     }), info);
             },
             nullptr},
            {"v_offset", "Vertical Offset", 0, kMaxInt, 0, true, nullptr, true, 1, false,
             [plain](const Info& info) {
                 return Describe(new TParam<ILayoutCell>(
                     plain, [](ILayoutCell& c) { return static_cast<double>(c.GetOffset().dy); },
                     [](ILayoutCell& c, double v) {
                         c.SetOffset(Core::C2DVector(c.GetOffset().dx, Core::RoundToInt(v)));
                     }), info);
             },
             nullptr},
        };
        for (const CCellObject& object : objects)
        {
            ok = ExposeCellObject(attributes, object) && ok;
            if (!ok)
                break;
        }
        return ok;
    }

    bool CSkinUIElementsHandler::ReadGroupCellAttributes(Layout::CGroupLayoutCell& cell, const Attributes& attributes)
    {
        bool ok = ReadLayoutCellAttributes(cell, attributes);
        cell.SetReflow(Containers::IsAttributeTrue(attributes, "reflow"));
        cell.SetFlip(Containers::IsAttributeTrue(attributes, "flip"));
        const double spacingFlex = Containers::GetDoubleAttribute(attributes, "spacing_flex", 0.0);
        cell.SetSpacingFlex(std::isfinite(spacingFlex) ? spacingFlex : 0.0);
        const char* id = attributes.GetValue("id");
        if (id == nullptr || id[0] == '\0' || !ok)
            return ok;
        Layout::CGroupLayoutCell* group = &cell;
        const CCellObject layoutType{
            "layout_type", "Layout", 0, 2, static_cast<double>(cell.GetLayoutType()), false, Layout::kLayoutTypeLabels,
            false, 1, false,
            [group](const Info& info) {
                return Describe(new TParam<Layout::CGroupLayoutCell>(
                    group, [](Layout::CGroupLayoutCell& c) { return static_cast<double>(c.GetLayoutType()); },
                    [](Layout::CGroupLayoutCell& c, double v) {
                        c.SetLayoutType(static_cast<Layout::ELayoutType>(std::clamp(Core::RoundToInt(v), 0, 2)));
                    }), info);
            },
            nullptr};
        ok = ExposeCellObject(attributes, layoutType);
        if (!ok)
            return false;
        const CCellObject spacing{
            "spacing", "Spacing", static_cast<double>(Containers::GetIntAttribute(attributes, "min_spacing", -100)),
            static_cast<double>(Containers::GetIntAttribute(attributes, "max_spacing", 100)),
            static_cast<double>(cell.GetSpacing()), true, nullptr, true, 1, false,
            [group](const Info& info) {
                return Describe(new TParam<Layout::CGroupLayoutCell>(
                    group, [](Layout::CGroupLayoutCell& c) { return static_cast<double>(c.GetSpacing()); },
                    [](Layout::CGroupLayoutCell& c, double v) { c.SetSpacing(Core::RoundToInt(v)); }), info);
            },
            nullptr};
        ok = ExposeCellObject(attributes, spacing);
        if (!ok)
            return false;
        const CCellObject reflow{"reflow", "Reflow", 0, 1, cell.GetReflow() ? 1.0 : 0.0, false, "Off;On", false, 0,
                                 false,
                                 [group](const Info& info) {
                                     return Describe(new TParam<Layout::CGroupLayoutCell>(
                                         group,
                                         [](Layout::CGroupLayoutCell& c) { return c.GetReflow() ? 1.0 : 0.0; },
                                         [](Layout::CGroupLayoutCell& c, double v) { c.SetReflow(v >= 0.5); }), info);
                                 },
                                 nullptr};
        return ExposeCellObject(attributes, reflow);
    }

    bool CSkinUIElementsHandler::ReadLayoutOptionsAttributes(ILayoutOptions* options, const Attributes& attributes)
    {
        if (options == nullptr)
            return true;
        if (Containers::AttributeEquals(attributes, "h_align", "left"))
            options->SetHAlign(Core::Align::EHAlign::Left);
        else if (Containers::AttributeEquals(attributes, "h_align", "right"))
            options->SetHAlign(Core::Align::EHAlign::Right);
        if (Containers::AttributeEquals(attributes, "v_align", "top"))
            options->SetVAlign(Core::Align::EVAlign::Top);
        else if (Containers::AttributeEquals(attributes, "v_align", "bottom"))
            options->SetVAlign(Core::Align::EVAlign::Bottom);
        if (attributes.GetValue("h_position") != nullptr)
            options->SetHPosition(Containers::GetIntAttribute(attributes, "h_position", 0));
        if (attributes.GetValue("v_position") != nullptr)
            options->SetVPosition(Containers::GetIntAttribute(attributes, "v_position", 0));
        double percent = 0.0;
        if (ReadPercentage(attributes.GetValue("width"), percent))
            options->SetRelativeWidth(static_cast<float>(percent * 0.01));
        if (ReadPercentage(attributes.GetValue("height"), percent))
            options->SetRelativeHeight(static_cast<float>(percent * 0.01));
        const double flex = Containers::GetDoubleAttribute(attributes, "flex", 0.0);
        options->SetFlex(std::isfinite(flex) ? static_cast<float>(std::clamp(flex, -1e30, 1e30)) : 0.0f);

        const char* id = attributes.GetValue("id");
        if (id == nullptr || id[0] == '\0')
            return true;
        const CCellObject objects[] = {
            {"h_align", "H Align", 0, 2, static_cast<double>(options->GetHAlign()), false, "left;center;right", false,
             1, false,
             [options](const Info& info) {
                 return Describe(new TParam<ILayoutOptions>(
                     options, [](ILayoutOptions& o) { return static_cast<double>(o.GetHAlign()); },
                     [](ILayoutOptions& o, double v) {
                         o.SetHAlign(static_cast<Core::Align::EHAlign>(std::clamp(Core::RoundToInt(v), 0, 2)));
                     }), info);
             },
             nullptr},
            {"v_align", "V Align", 0, 2, static_cast<double>(options->GetVAlign()), false, "top;center;bottom", false,
             1, false,
             [options](const Info& info) {
                 return Describe(new TParam<ILayoutOptions>(
                     options, [](ILayoutOptions& o) { return static_cast<double>(o.GetVAlign()); },
                     [](ILayoutOptions& o, double v) {
                         o.SetVAlign(static_cast<Core::Align::EVAlign>(std::clamp(Core::RoundToInt(v), 0, 2)));
                     }), info);
             },
             nullptr},
            {"flex", "Flex", 0, 100, static_cast<double>(options->GetFlex()), true, nullptr, true, 2, false,
             [options](const Info& info) {
                 return Describe(new TParam<ILayoutOptions>(
                     options, [](ILayoutOptions& o) { return static_cast<double>(o.GetFlex()); },
                     [](ILayoutOptions& o, double v) {
                         if (std::isfinite(v))
                             o.SetFlex(static_cast<float>(v));
                     }), info);
             },
             nullptr},
        };
        bool ok = true;
        for (const CCellObject& object : objects)
        {
            ok = ExposeCellObject(attributes, object) && ok;
            if (!ok)
                break;
        }
        return ok;
    }

    bool CSkinUIElementsHandler::BeginGroupCell(const Attributes& attributes, Layout::ELayoutType type)
    {
        PushElementStyle(attributes, false);
        const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
        auto* cell = new Layout::CGroupLayoutCell(
            LayoutSizeOf(Containers::GetIntAttribute(attributes, "width", 0),
                         Containers::GetIntAttribute(attributes, "height", 0)),
            Containers::GetIntAttribute(attributes, "h_margin", margin),
            Containers::GetIntAttribute(attributes, "v_margin", margin),
            Containers::GetIntAttribute(attributes, "spacing", 0), type);
        cell->SetLayoutEnabled(false, false);
        const bool r1 = ReadGroupCellAttributes(*cell, attributes);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        cell->SetAutoWidth(width == -1);
        cell->SetAutoHeight(height == -1);
        cell->SetExplicitSize(LayoutSizeOf(width, height));
        const bool r2 = PushCell(cell, attributes);
        EnableCellLayout(cell);
        return r1 && r2;
    }

    bool CSkinUIElementsHandler::BeginTable(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
        const int spacing = Containers::GetIntAttribute(attributes, "spacing", 0);
        int hSpacing = Containers::GetIntAttribute(attributes, "h_spacing", -1);
        int vSpacing = Containers::GetIntAttribute(attributes, "v_spacing", -1);
        if (hSpacing == -1)
            hSpacing = spacing;
        if (vSpacing == -1)
            vSpacing = spacing;
        auto* table = new Layout::CTableLayoutCell(0, 0, Containers::GetIntAttribute(attributes, "h_margin", margin),
                                                   Containers::GetIntAttribute(attributes, "v_margin", margin),
                                                   hSpacing, vSpacing);
        table->SetLayoutEnabled(false, false);
        m_Tables.push_back(table);
        // The table's own objects report their failures through the model only.
        ReadLayoutCellAttributes(*table, attributes);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        table->SetAutoWidth(width == -1);
        table->SetAutoHeight(height == -1);
        table->SetExplicitSize(LayoutSizeOf(width, height));
        const bool ok = PushCell(table, attributes);
        EnableCellLayout(table);
        return ok;
    }

    bool CSkinUIElementsHandler::EndTable()
    {
        if (!m_Tables.empty())
            m_Tables.pop_back();
        PopCell();
        return true;
    }

    namespace
    {
        // A row of a table of the enclosing skin, taken out of it when this skin closes.
        class CSkinTableRow : public ISkinTableRow
        {
        public:
            CSkinTableRow(Layout::CTableLayoutCell& table, Layout::ITableLayoutRow& row) : m_Table(table), m_Row(row) {}
            ~CSkinTableRow() override { m_Table.RemoveRow(&m_Row); }

        private:
            Layout::CTableLayoutCell& m_Table;
            Layout::ITableLayoutRow& m_Row;
        };
    } // namespace

    bool CSkinUIElementsHandler::BeginTableRow(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        Layout::CTableLayoutCell* table = GetCurrentTable();
        if (table == nullptr)
        {
            if (m_Log != nullptr)
                m_Log->LogMessage(0, "Cannot TABLE_ROW element outside a TABLE element.", 0);
            return false;
        }
        Layout::CTableLayoutCell::CRowOptions row;
        if (const char* height = attributes.GetValue("height"))
        {
            double percent = 0.0;
            if (ReadPercentage(height, percent))
                row.m_RelativeHeight = static_cast<float>(percent * 0.01);
            else
                row.m_Height = Containers::GetIntAttribute(attributes, "height", -1);
        }
        const double flex = Containers::GetDoubleAttribute(attributes, "flex", 0.0);
        row.m_Flex = std::isfinite(flex) ? static_cast<float>(std::clamp(flex, -1e30, 1e30)) : 0.0;
        table->AddRow(row);
        if (table == m_State.m_Table && m_SkinUI != nullptr)
            if (Layout::ITableLayoutRow* last = table->GetInsertAfterRow())
                m_SkinUI->AddTopRow(new CSkinTableRow(*table, *last));
        return true;
    }

    bool CSkinUIElementsHandler::EndTableRow()
    {
        if (!m_Fonts.empty())
            m_Fonts.pop_back();
        if (!m_Escapements.empty())
            m_Escapements.pop_back();
        if (!m_TextColors.empty())
            m_TextColors.pop_back();
        return true;
    }
} // namespace Pellam::AppEngine
