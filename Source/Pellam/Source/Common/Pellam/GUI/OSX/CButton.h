#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/IButton.h"
#include "Pellam/GUI/OSX/CWidget.h"

namespace Pellam::Graphics
{
    class IFont;
}

namespace Pellam::GUI::Widgets
{
    // A native push button with a caption: it raises its clicked event on every click and can be its window's
    // default button, the one Return presses. Caption, font and the default flag are kept before the native button
    // exists and applied when it is made. Interface thread only.
    class CButton : public CWidget, public virtual IButton
    {
    public:
        // 80 x 25, may become the key view.
        CButton();
        ~CButton() override;

        bool CreateNative(IWidget& parent) override;

        // Null counts as empty.
        void SetText(const char* text);
        // The native title once the button exists; never null.
        const char* GetText();
        // Keeps a copy of the font.
        void SetFont(const Graphics::IFont& font);
        // A copy of the default font until one is set.
        Graphics::IFont& GetFont();
        const Graphics::IFont& GetFont() const;

        void SetDefault(bool on) override;
        // As a user's click: nothing without the native button.
        void Click() override;
        // Runs on every click before the clicked event is raised.
        virtual void OnClick() {}

        Core::IEventProvider& GetClickedEvent() { return m_ClickedEvent; }

    private:
        void OnClickCommand();

        Core::CEventProvider m_ClickedEvent;
        Core::TCommand<CButton> m_ClickCommand;
        Platform::ObjC::id m_ActionTarget;
        Core::CCharString m_Caption;
        bool m_Default = false;
        mutable Graphics::IFont* m_Font = nullptr;
        // Set while a click runs: tells it that the button went.
        bool* m_Destroyed = nullptr;
    };
} // namespace Pellam::GUI::Widgets
