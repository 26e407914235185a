// Fonts of the element style, LOAD_FONT and the text elements: TEXT, TEXT_FIELD and TEXT_EDIT_BOX.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/GUIWidgets/CGUIStringEditableViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIStringViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTextEditBoxes.h"
#include "Pellam/GUI/LightWidgets/CTextLightWidget.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/CTextDrawer.h"
#include "Pellam/Graphics/Fonts.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/System/IMessageLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        // Font sizes stay within what a text can sensibly be drawn at, whatever a skin computes.
        constexpr long long kMaxFontSize = 4096;

        int ClampFontSize(long long size)
        {
            return static_cast<int>(std::clamp<long long>(size, 0, kMaxFontSize));
        }

        int ClampFontSize(double size)
        {
            if (!(size >= 0.0))
                return 0;
            return size >= static_cast<double>(kMaxFontSize) ? static_cast<int>(kMaxFontSize)
                                                              : Core::RoundToInt(size);
        }

        // The leading base-10 integer of a size text (sign included), saturated to the int range.
        bool ReadSizeNumber(const char* text, long long& number)
        {
            if (text == nullptr)
                return false;
            char* end = nullptr;
            errno = 0;
            const long long value = std::strtoll(text, &end, 10);
            if (end == text)
                return false;
            number = std::clamp<long long>(value, INT_MIN, INT_MAX);
            return true;
        }

        Core::CColor UnpackRGB(std::uint32_t packed)
        {
            return Core::CColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
        }
    } // namespace

    void CSkinUIElementsHandler::RegisterFontAndTextHandlers()
    {
        RegisterStart("LOAD_FONT", &CSkinUIElementsHandler::LoadFont);
        RegisterStart("TEXT", &CSkinUIElementsHandler::BeginText);
        RegisterEnd("TEXT", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("TEXT_FIELD", &CSkinUIElementsHandler::BeginTextField);
        RegisterEnd("TEXT_FIELD", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("TEXT_EDIT_BOX", &CSkinUIElementsHandler::BeginTextEditBox);
        RegisterEnd("TEXT_EDIT_BOX", &CSkinUIElementsHandler::OnWidgetEnd);
    }

    void CSkinUIElementsHandler::ResolveFontEntry(CFontEntry& record)
    {
        if (record.m_Font == nullptr)
        {
            auto font = std::make_shared<Graphics::CSharedFont>(Graphics::GetFontManager(),
                                                                Graphics::GetDefaultFontDescription());
            Graphics::IFontDescription& description = font->GetDescription();
            description.SetWeight(400);
            description.SetUnderline(false);
            description.SetSize(ClampFontSize(description.GetSize() * record.m_SizeFactor), description.GetSizeMode());
            record.m_Font = std::move(font);
        }
        else if (record.m_SizeFactor != 1.0)
        {
            auto font = std::make_shared<Graphics::CSharedFont>(*record.m_Font);
            Graphics::IFontDescription& description = font->GetDescription();
            description.SetSize(ClampFontSize(description.GetSize() * record.m_SizeFactor), description.GetSizeMode());
            record.m_Font = std::move(font);
        }
        record.m_SizeFactor = 1.0;
    }

    void CSkinUIElementsHandler::ReadFontAttributes(CFontEntry& record, const Attributes& attributes)
    {
        ResolveFontEntry(record);
        static const char* const kFontAttributes[] = {"font_face",   "font_size",  "font_height",
                                                      "font_size_mode", "font_weight", "text_decoration",
                                                      "font_style",  "font_quality"};
        if (std::none_of(std::begin(kFontAttributes), std::end(kFontAttributes),
                         [&](const char* name) { return attributes.GetValue(name) != nullptr; }))
            return;
        // The entries of the stack share their fonts: an element that changes its font takes a copy.
        auto font = std::make_shared<Graphics::CSharedFont>(*record.m_Font);
        Graphics::IFontDescription& description = font->GetDescription();

        if (const char* face = attributes.GetValue("font_face"))
            description.SetFamilyName(face);
        const int inheritedMode = record.m_SizeMode;
        const int mode = Containers::AttributeEquals(attributes, "font_size_mode", "character") ? 1 : inheritedMode;

        const char* sizeText = attributes.GetValue("font_size");
        long long number = 0;
        if (!ReadSizeNumber(sizeText, number))
        {
            sizeText = attributes.GetValue("font_height");
            if (!ReadSizeNumber(sizeText, number))
                sizeText = nullptr;
        }
        if (sizeText != nullptr)
        {
            const double scale = GetEffectivePixelScale();
            const long long current = description.GetSize();
            const bool relative = std::strchr(sizeText, '+') != nullptr || std::strchr(sizeText, '-') != nullptr;
            const bool percentage = !relative && std::strchr(sizeText, '%') != nullptr;
            int size = 0;
            if (relative)
                size = ClampFontSize(static_cast<double>(current) + static_cast<double>(SkinUI::UnitsToPixels(
                                                                        static_cast<double>(number), scale)));
            else if (percentage)
                size = ClampFontSize(current * number / 100);
            else
                size = ClampFontSize(static_cast<double>(number) * (SkinUI::IsUsableScale(scale) ? scale : 0.0));
            if ((relative || percentage) && mode != inheritedMode &&
                m_Log != nullptr)
            {
                const std::string message = std::string(m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "") +
                                            " font_size=" + sizeText +
                                            ": mixing font size modes may result in unexpected font size";
                m_Log->LogMessage(1, message.c_str(), 0);
            }
            description.SetSize(size, mode);
        }
        record.m_SizeMode = mode;

        if (Containers::AttributeEquals(attributes, "font_weight", "bold"))
            description.SetWeight(700);
        else if (Containers::AttributeEquals(attributes, "font_weight", "normal"))
            description.SetWeight(400);
        if (Containers::AttributeEquals(attributes, "text_decoration", "underline"))
            description.SetUnderline(true);
        else if (Containers::AttributeEquals(attributes, "text_decoration", "none"))
            description.SetUnderline(false);
        if (Containers::AttributeEquals(attributes, "font_style", "italic"))
            description.SetItalic(true);
        else if (Containers::AttributeEquals(attributes, "font_style", "normal"))
            description.SetItalic(false);
        static const struct
        {
            const char* m_Name;
            int m_Quality;
        } kQualities[] = {{"cleartype", 2}, {"anti_alias", 1}, {"no_anti_alias", 3}, {"default", 0}};
        for (const auto& quality : kQualities)
            if (Containers::AttributeEquals(attributes, "font_quality", quality.m_Name))
                description.SetQuality(quality.m_Quality);
        record.m_Font = std::move(font);
    }

    const Graphics::IFont& CSkinUIElementsHandler::GetCurrentFontObject()
    {
        CFontEntry& record = !m_Fonts.empty() ? m_Fonts.back() : m_State.m_Font;
        ResolveFontEntry(record);
        return *record.m_Font;
    }

    bool CSkinUIElementsHandler::LoadFont(const Attributes& attributes)
    {
        std::unique_ptr<char[]> path(
            m_Parser != nullptr ? m_Parser->ResolvePathAttribute(attributes, "file", nullptr, nullptr) : nullptr);
        if (path == nullptr)
        {
            if (m_Log != nullptr)
                m_Log->LogMessage(0, "Cannot load font. \"file\" attribute missing.", 0);
            return false;
        }
        // A file outside the skin's allowed folders counts as missing. Registrations are counted per file, so a
        // file that two skins load stays until both are closed; only a registered file is handed to the skin UI,
        // which gives its registration back when the skin closes.
        Core::CCharString allowed;
        bool ok = m_Parser->IsPathAllowed(path.get(), allowed) && Graphics::RegisterFontFile(allowed.GetCString());
        if (ok && m_SkinUI != nullptr)
            m_SkinUI->AddFontFile(allowed.GetCString());
        else if (ok)
            Graphics::UnregisterFontFile(allowed.GetCString());
        if (!ok && !Containers::AttributeEquals(attributes, "ignore_missing", "true") && m_Log != nullptr)
            m_Log->LogMessage(0, (std::string("Could not load font ") + path.get()).c_str(), 0);
        return ok;
    }

    bool CSkinUIElementsHandler::ReadTextDrawerAttributes(Graphics::CTextDrawer& drawer, const Attributes& attributes)
    {
        drawer.SetAutoSize(false);
        drawer.SetFont(GetCurrentFontObject());
        drawer.SetTextColor(UnpackRGB(GetCurrentTextColor()));
        drawer.SetTransparent(true);
        if (Containers::AttributeEquals(attributes, "fit_text", "truncate"))
            drawer.SetFitMode(Graphics::CTextDrawer::kFitTruncate);
        else if (Containers::AttributeEquals(attributes, "fit_text", "ellipsis"))
            drawer.SetFitMode(Graphics::CTextDrawer::kFitEllipsis);
        else if (Containers::AttributeEquals(attributes, "fit_text", "abbreviate"))
            drawer.SetFitMode(Graphics::CTextDrawer::kFitAbbreviate);
        Graphics::CTextLayout layout;
        layout.m_Flags = Containers::IsAttributeTrue(attributes, "multiline") ? 0 : Graphics::CTextLayout::kSingleLine;
        if (Containers::IsAttributeTrue(attributes, "word_break"))
            layout.m_Flags |= Graphics::CTextLayout::kWordBreak;
        layout.m_HorizontalAlignment = Containers::AttributeEquals(attributes, "text_h_align", "left")    ? 0
                                       : Containers::AttributeEquals(attributes, "text_h_align", "right") ? 2
                                                                                                          : 1;
        layout.m_VerticalAlignment = Containers::AttributeEquals(attributes, "text_v_align", "top")      ? 0
                                     : Containers::AttributeEquals(attributes, "text_v_align", "bottom") ? 2
                                                                                                         : 1;
        layout.m_Angle = GetCurrentEscapement();
        drawer.SetTextLayout(layout);
        return true;
    }

    void CSkinUIElementsHandler::ConnectStringViewerAttribute(const char* name,
                                                              DataModel::Controls::CStringViewer& viewer,
                                                              const Attributes& attributes, const char* prefix)
    {
        const std::string full = std::string(prefix != nullptr ? prefix : "") + name;
        // An absent or empty id is reported when the binding runs, as for every binding.
        const char* id = attributes.GetValue(full.c_str());
        using Viewer = DataModel::Controls::CStringViewer;
        m_ModelFactory.AddLinkCommand(new TConnectCommand<Viewer, DataModel::IConstCaptureString>(
            m_ModelFactory.GetObjectsDictionary(), &viewer, &Viewer::Connect, id));
        if (m_SkinUI != nullptr)
            m_SkinUI->AddDisconnectCommand(new Core::TCommand<Viewer>(&viewer, &Viewer::Disconnect));
    }

    void CSkinUIElementsHandler::ConnectStringControlAttribute(const char* name,
                                                               DataModel::Controls::CStringControl& control,
                                                               const Attributes& attributes, const char* prefix)
    {
        const std::string full = std::string(prefix != nullptr ? prefix : "") + name;
        const char* id = attributes.GetValue(full.c_str());
        if (id == nullptr || *id == '\0')
            return;
        using Control = DataModel::Controls::CStringControl;
        m_ModelFactory.AddLinkCommand(new TConnectCommand<Control, DataModel::ICaptureString>(
            m_ModelFactory.GetObjectsDictionary(), &control, &Control::Connect, id));
        if (m_SkinUI != nullptr)
            m_SkinUI->AddDisconnectCommand(new Core::TCommand<Control>(&control, &Control::Disconnect));
    }

    bool CSkinUIElementsHandler::AddTextWidget(GUI::CLightWidget* widget, Graphics::CTextDrawer& drawer,
                                               const Attributes& attributes, bool field)
    {
        ReadTextDrawerAttributes(drawer, attributes);
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        if (width == -1)
        {
            Graphics::CTextLayout layout = drawer.GetTextLayout();
            layout.m_Flags &= ~Graphics::CTextLayout::kWordBreak;
            drawer.SetTextLayout(layout);
        }
        drawer.SetAutoSize(width == -1, height == -1);
        const double scale = GetEffectivePixelScale();
        const Core::C2DSize measured =
            SkinUI::PixelsToUnits(drawer.GetPreferredSize(width == -1 ? 0 : SkinUI::UnitsToPixels(width, scale), nullptr),
                                  scale);
        const Core::C2DSize size(width != -1 ? width : measured.width, height != -1 ? height : measured.height);
        const bool applySize = field || width != -1 || height != -1;
        return AddLightWidget(widget, attributes, field, &size, false, false, applySize, true);
    }

    bool CSkinUIElementsHandler::BeginText(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        const char* stringId = attributes.GetValue("string_id");
        if (stringId == nullptr || *stringId == '\0')
        {
            auto* widget = new GUI::LightWidgets::CTextLightWidget(true);
            const char* value = attributes.GetValue("value");
            widget->m_Text.SetValue(value != nullptr ? value : "");
            return AddTextWidget(widget, widget->m_Drawer, attributes, false);
        }
        auto* widget = new DataModel::GUIWidgets::CGUIStringViewer();
        ConnectStringViewerAttribute("string_id", widget->m_Viewer, attributes, nullptr);
        return AddTextWidget(widget, widget->m_Drawer, attributes, false);
    }

    bool CSkinUIElementsHandler::BeginTextField(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* widget = new DataModel::GUIWidgets::CGUIStringEditableViewer();
        ConnectStringControlAttribute("string_id", widget->m_Control, attributes, nullptr);
        const bool ok = AddTextWidget(widget, widget->m_Drawer, attributes, true);
        if (m_SkinUI != nullptr)
            m_SkinUI->AddCapture(&widget->m_Control);
        return ok;
    }

    bool CSkinUIElementsHandler::ReadTextEditBoxAttributes(GUI::Widgets::CTextEditBoxBase& box,
                                                           const Attributes& attributes)
    {
        box.SetTextColor(UnpackRGB(GetCurrentTextColor()));
        // A colour is "#RRGGBB"; any other text leaves the box's colour as it is.
        const auto hasColor = [&](const char* name) {
            const char* value = attributes.GetValue(name);
            return value != nullptr && std::strchr(value, '#') != nullptr;
        };
        if (hasColor("background_color"))
        {
            const Core::CColor color = Containers::GetColorAttribute(attributes, "background_color", Core::CColor());
            box.SetBackgroundColor(color);
            box.SetEditBackgroundColor(color);
        }
        if (hasColor("background_edit_color"))
            box.SetEditBackgroundColor(
                Containers::GetColorAttribute(attributes, "background_edit_color", Core::CColor()));
        box.SetShowEdges(!Containers::IsAttributeFalse(attributes, "show_edges"));
        box.SetFont(GetCurrentFontObject());
        box.SetChangeOnType(Containers::IsAttributeTrue(attributes, "change_on_type"));
        const bool r1 = ReadNativeWidgetAttributes(box, attributes);
        const Core::C2DSize size(Containers::GetIntAttribute(attributes, "width", 100),
                                 Containers::GetIntAttribute(attributes, "height", 20));
        Layout::ILayoutCell* cell = BuildWidgetCell(box, attributes, &size, false, false, true);
        RegisterWidgetOpening(box);
        const CContainerRecord& current = GetCurrentContainer();
        CInsertionRecord inner = GetCurrentInsertion();
        inner.m_NativeSibling = nullptr;
        inner.m_LightSibling = nullptr;
        PushContainer(CContainerRecord{current.m_FirstEntry, &box, nullptr, current.m_Window, current.m_Flag}, inner);
        return r1 && cell != nullptr;
    }

    bool CSkinUIElementsHandler::BeginTextEditBox(const Attributes& attributes)
    {
        PushElementStyle(attributes, false);
        auto* box = new DataModel::GUIWidgets::CGUISysStringEditBox();
        if (m_SkinUI != nullptr)
            m_SkinUI->KeepSystemWidget(box);
        ConnectStringControlAttribute("string_id", box->GetStringControl(), attributes, nullptr);
        const bool ok = ReadTextEditBoxAttributes(*box, attributes);
        if (m_SkinUI != nullptr)
            m_SkinUI->AddCapture(&box->GetStringControl());
        return ok;
    }
} // namespace Pellam::AppEngine
