#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/IButton.h"
#include "Pellam/GUI/OSX/CWidget.h"

namespace Pellam::GUI::Widgets
{
    // A native check box, or in push-button style an on/off push button. A click toggles it natively, then calls the
    // events handler that the derived class supplies and raises the clicked event. The on/off state lives in the
    // native button alone. Only the push style is kept before the native button exists: callers set the caption
    // and the state after creation. Interface thread only.
    class CCheckBoxBase : public CWidget
    {
    public:
        ~CCheckBoxBase() override;

        bool CreateNative(IWidget& parent) override;

        void SetPushButtonStyle(bool push);
        // Null counts as empty; shown once the native button exists.
        void SetText(const char* text);
        // The native title once the button exists; never null.
        const char* GetText();
        // False without the native button.
        bool GetChecked() const;
        // Calls neither the handler nor the listeners; nothing without the native button.
        void SetChecked(bool on);
        void Click();

        Core::IEventProvider& GetClickedEvent() { return m_ClickedEvent; }
        virtual IButtonEventsHandler& GetEventsHandler() = 0;

    protected:
        // 18 x 18, may become the key view.
        CCheckBoxBase();

    private:
        void OnClickCommand();

        Core::CEventProvider m_ClickedEvent;
        Core::TCommand<CCheckBoxBase> m_ClickCommand;
        Platform::ObjC::id m_ActionTarget;
        bool m_PushButtonStyle = false;
        Core::CCharString m_Caption;
        // Set while a click runs: tells it that the box went.
        bool* m_Destroyed = nullptr;
    };
} // namespace Pellam::GUI::Widgets
