// Tooltips: TOOLTIP (a fixed text or a string object) and PARAM_TOOLTIP (a parameter's value text).

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTooltips.h"
#include "Pellam/GUI/OSX/CTooltip.h"
#include "Pellam/GUI/OSX/CTooltipBase.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/CFontDescription.h"
#include "Pellam/Graphics/Fonts.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"

#include <memory>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace TooltipElements
    {
        // Owns a tooltip for the skin data: closing the skin takes the tooltip out of its parent, then deletes it.
        class CTooltipCloseCommand final : public Core::ICommand
        {
        public:
            explicit CTooltipCloseCommand(GUI::Widgets::CTooltipBase* tooltip) : m_Tooltip(tooltip) {}

            void Execute() override { m_Tooltip->DestroySystemObject(); }

        private:
            std::unique_ptr<GUI::Widgets::CTooltipBase> m_Tooltip;
        };

        bool IsBalloon(const Containers::IConstNamedAttributes& attributes)
        {
            return Containers::AttributeEquals(attributes, "tip_style", "balloon");
        }
    } // namespace TooltipElements

    void CSkinUIElementsHandler::RegisterTooltipHandlers()
    {
        RegisterStart("PARAM_TOOLTIP", &CSkinUIElementsHandler::BeginParamTooltip);
        RegisterEnd("PARAM_TOOLTIP", &CSkinUIElementsHandler::EndTooltip);
        RegisterStart("TOOLTIP", &CSkinUIElementsHandler::BeginTooltip);
        RegisterEnd("TOOLTIP", &CSkinUIElementsHandler::EndTooltip);
    }

    void CSkinUIElementsHandler::ReadTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip,
                                                       const Attributes& attributes)
    {
        tooltip.SetBackgroundColor(
            Containers::GetColorAttribute(attributes, "background_color", tooltip.GetBackgroundColor()));
        tooltip.SetTextColor(Containers::GetColorAttribute(attributes, "text_color", tooltip.GetTextColor()));
        tooltip.SetDelay(Containers::GetIntAttribute(attributes, "delay_ms", -1));
        tooltip.SetShowTime(Containers::GetIntAttribute(attributes, "show_time_ms", -1));
        tooltip.SetShowOnClick(Containers::IsAttributeTrue(attributes, "show_on_click"));

        // Not the enclosing element's font: only its size unit carries over to the tooltip.
        if (m_TooltipFont == nullptr)
            m_TooltipFont =
                std::make_shared<Graphics::CSharedFont>(Graphics::GetFontManager(), Graphics::CFontDescription());
        CFontEntry record;
        record.m_Font = m_TooltipFont;
        record.m_SizeMode = GetCurrentFont().m_SizeMode;
        ReadFontAttributes(record, attributes);
        tooltip.SetFont(*record.m_Font);
    }

    void CSkinUIElementsHandler::AddTooltip(GUI::Widgets::CTooltipBase* tooltip, const Attributes& attributes)
    {
        m_SkinUI->AddCloseCommand(new TooltipElements::CTooltipCloseCommand(tooltip));
        ReadTooltipAttributes(*tooltip, attributes);
    }

    bool CSkinUIElementsHandler::BeginParamTooltip(const Attributes& attributes)
    {
        // The skin data owns the tooltips: without one there is nothing to attach them to.
        if (m_SkinUI == nullptr)
            return true;
        auto* tooltip = new DataModel::GUIWidgets::CGUISysParamTooltip(nullptr, TooltipElements::IsBalloon(attributes));
        ConnectParamTextViewerAttribute("param_id", tooltip->GetTextViewer(), attributes, "");
        AddTooltip(tooltip, attributes);
        const bool ok = m_ModelFactory.ReadValueFormatAttributes(tooltip->GetTextViewer().GetTextConverter(), attributes);
        RegisterWindowOpening(*tooltip);
        return ok;
    }

    bool CSkinUIElementsHandler::BeginTooltip(const Attributes& attributes)
    {
        if (m_SkinUI == nullptr)
            return true;
        GUI::Widgets::CTooltipBase* tooltip = nullptr;
        // An empty "string_id" still makes a string tooltip, whose binding then fails.
        if (attributes.GetValue("string_id") != nullptr)
        {
            auto* stringTooltip =
                new DataModel::GUIWidgets::CGUISysStringTooltip(nullptr, TooltipElements::IsBalloon(attributes));
            ConnectStringViewerAttribute("string_id", stringTooltip->GetStringViewer(), attributes, "");
            tooltip = stringTooltip;
        }
        else
        {
            auto* fixed = new GUI::Widgets::CTooltip();
            const char* text = attributes.GetValue("text");
            fixed->SetText(text != nullptr ? text : "");
            tooltip = fixed;
        }
        AddTooltip(tooltip, attributes);
        RegisterWindowOpening(*tooltip);
        return true;
    }
} // namespace Pellam::AppEngine
