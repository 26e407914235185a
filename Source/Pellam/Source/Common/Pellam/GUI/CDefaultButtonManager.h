#pragma once

#include "Pellam/Core/ICommand.h"

#include <vector>

namespace Pellam::GUI
{
    class CWidgetRoot;
    class IButton;

    // The push buttons of one window and which of them is the default button. A registered button that gains or
    // loses the keyboard focus becomes the default. The buttons are not owned; a native button that goes while
    // registered leaves the manager as it goes (a dialog's member buttons die before its window root), so the
    // manager never reaches a button that is gone. Interface thread.
    class CDefaultButtonManager
    {
    public:
        CDefaultButtonManager() = default;
        virtual ~CDefaultButtonManager();

        CDefaultButtonManager(const CDefaultButtonManager&) = delete;
        CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;

        // Registers the button, even when it is registered already.
        void AddButton(IButton& button);
        // The first registration of the button; a removed default button leaves no default.
        void RemoveButton(IButton* button);
        // The previous default button is told it is no longer the default, then the new one that it is (a button
        // not registered yet is registered first). Null only forgets the current one, telling it nothing.
        void SetDefaultButton(IButton* button);
        IButton* GetDefaultButton() const { return m_DefaultButton; }
        // Forgets every button and the default one.
        void Clear();

    private:
        class CButtonFocusCommand : public Core::ICommand
        {
        public:
            CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button) : m_Manager(manager), m_Button(button)
            {}
            void Execute() override { m_Manager.SetDefaultButton(&m_Button); }

        private:
            CDefaultButtonManager& m_Manager;
            IButton& m_Button;
        };

        class CButtonDeletedCommand : public Core::ICommand
        {
        public:
            CButtonDeletedCommand(CDefaultButtonManager& manager, CWidgetRoot& root) : m_Manager(manager), m_Root(root)
            {}
            void Execute() override { m_Manager.OnButtonDeleted(m_Root); }

        private:
            CDefaultButtonManager& m_Manager;
            CWidgetRoot& m_Root;
        };

        struct CEntry
        {
            IButton* m_Button;
            // Subscribed to the button's focus-changed event.
            CButtonFocusCommand* m_FocusCommand;
            // The button as a native widget, whose deleted event tells the manager it goes; null for other buttons.
            CWidgetRoot* m_Root;
            CButtonDeletedCommand* m_DeletedCommand;
        };

        static void Unsubscribe(CEntry& entry);
        // Raised while the widget part of a registered button is still whole.
        void OnButtonDeleted(CWidgetRoot& root);

        IButton* m_DefaultButton = nullptr;
        std::vector<CEntry> m_Buttons;
    };
} // namespace Pellam::GUI
