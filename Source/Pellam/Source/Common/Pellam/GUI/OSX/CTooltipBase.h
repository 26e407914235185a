#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/TIConstValue.h"
#include "Pellam/GUI/IChildCreate.h"
#include "Pellam/GUI/ISystemObject.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <vector>

namespace Pellam::Core
{
    class IEventProvider;
}

namespace Pellam::Graphics
{
    class IFont;
}

namespace Pellam::GUI
{
    class ILightWidget;
    class IWidget;
}

namespace Pellam::GUI::Widgets
{
    // A system tooltip over a widget or a light widget: a tooltip rectangle of the (host) view that follows the
    // size and position of what carries it, whose text is read from the text value each time the system shows it.
    // Colours, delays and the font are the system's on this platform. Interface thread only.
    class CTooltipBase : public virtual IChildCreate, public virtual ISystemObjectDestroy
    {
    public:
        // The text is not owned and must outlive the tooltip.
        explicit CTooltipBase(const Core::TIConstValue<const char*>& text);
        ~CTooltipBase() override;

        CTooltipBase(const CTooltipBase&) = delete;
        CTooltipBase& operator=(const CTooltipBase&) = delete;

        // Each detaches first. Over the widget's whole area; true.
        bool CreateInWidget(IWidget& parent) override;
        // Over the light widget's rectangle in its host; false while it has no host, and then shown once it is
        // placed.
        bool CreateInLightWidget(ILightWidget& parent) override;
        // Over the window's content widget; false without one.
        bool CreateInWindow(IWindow& parent) override;
        void DestroySystemObject() override;

        // Keeps a clone of the font.
        void SetFont(const Graphics::IFont& font);
        Graphics::IFont& GetFont() { return *m_Font; }
        const Graphics::IFont& GetFont() const { return *m_Font; }
        Core::CColor GetTextColor() const { return Core::CColor(0, 0, 0); }
        Core::CColor GetBackgroundColor() const { return Core::CColor(0, 0, 0); }
        // No effect on this platform.
        void SetTextColor(const Core::CColor&) {}
        void SetBackgroundColor(const Core::CColor&) {}
        void SetDelay(int) {}
        void SetShowTime(int) {}
        void SetShowOnClick(bool) {}

        // The owner's answer to the system: the text when the point (the view's native coordinates) lies on what
        // carries the tooltip; nil otherwise.
        Platform::ObjC::id TextForPoint(Platform::ObjC::id view, const Platform::AppKit::NSPoint& point);

    private:
        void OnTextChanged() {}
        // Registers the rectangle again where it now lies.
        void PlaceRectangle();
        void RemoveRectangle();
        void Listen(Core::IEventProvider& event);

        const Core::TIConstValue<const char*>& m_Text;
        Graphics::IFont* m_Font;
        IWidget* m_Widget = nullptr;
        ILightWidget* m_LightWidget = nullptr;
        Core::TCommand<CTooltipBase> m_TextListener;
        Core::TCommand<CTooltipBase> m_PlacementListener;
        // The events the placement listener was added to.
        std::vector<Core::IEventProvider*> m_PlacementEvents;
        long m_Tag = -1;
        // The view that carries the rectangle; not retained.
        Platform::ObjC::id m_TagView = nullptr;
        // Owned; "m_CallbackDataMember" is this tooltip.
        Platform::ObjC::id m_Owner;
        // The text last handed to the system; owned.
        Platform::ObjC::id m_LastText = nullptr;
    };
} // namespace Pellam::GUI::Widgets
