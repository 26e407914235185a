#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/LightWidgets/CTextLightWidget.h"
#include "Pellam/GUI/OSX/CButton.h"
#include "Pellam/GUI/OSX/CDropDownList.h"
#include "Pellam/GUI/OSX/CLightWidgetAdapter.h"
#include "Pellam/GUI/OSX/CWindow.h"

#include <memory>
#include <vector>

namespace Pellam::GUI::Dialogs
{
    // A small modal window that asks the user to pick one text out of a list: a label, a drop-down list and the
    // buttons "Ok" and "Cancel", laid out in a column and centred on the screen. Build it, fill it, run it once.
    // Interface thread only.
    class CDropDownDialog : public CWindow, public CWidgetEventsTarget
    {
    public:
        CDropDownDialog();
        ~CDropDownDialog() override;
        CDropDownDialog(const CDropDownDialog&) = delete;
        CDropDownDialog& operator=(const CDropDownDialog&) = delete;

        // The label above the list; null counts as empty.
        void SetText(const char* text);
        // Appended in order; null counts as empty.
        void AddItem(const char* text);
        // Blocks until "Ok", "Cancel", Escape or the close box. index: the item on display when a button closed
        // the dialog, else -1. True only for "Ok".
        bool Run(int& index);

        IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        // Builds the content once the system window exists.
        bool OnCreate(const IWindowCreateEvent& event) override;

        // What the dialog is made of, for those who look at it.
        Widgets::CDropDownList& GetList() { return m_List; }
        Widgets::CButton& GetOkButton() { return m_OkButton; }
        Widgets::CButton& GetCancelButton() { return m_CancelButton; }
        LightWidgets::CTextLightWidget& GetLabel() { return m_Label; }

    protected:
        // A titled, closable window.
        bool CreateNative(Platform::ObjC::id parent) override;

    private:
        void OnOk();
        void OnCancel();
        void Close(bool accepted);

        std::unique_ptr<Core::TCommand<CDropDownDialog>> m_OkListener;
        std::unique_ptr<Core::TCommand<CDropDownDialog>> m_CancelListener;
        LightWidgets::CTextLightWidget m_Label{true};
        CLightWidgetAdapter m_LabelAdapter{&m_Label, 0};
        Widgets::CDropDownList m_List;
        Widgets::CButton m_OkButton;
        Widgets::CButton m_CancelButton;
        bool m_Accepted = false;
        std::vector<Core::CCharString> m_Items;
        int m_ItemCount = 0;
        int m_LongestItemLength = 0;
        int m_ChosenIndex = -1;
    };
} // namespace Pellam::GUI::Dialogs
