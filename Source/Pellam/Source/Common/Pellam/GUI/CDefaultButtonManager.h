#pragma once

#include "Pellam/Core/ICommand.h"

#include <utility>
#include <vector>

namespace Pellam::GUI
{
    class IButton;

    // The push buttons of one window and which of them is the default button. A registered button that gains or
    // loses the keyboard focus becomes the default. The buttons are not owned: whoever registered one removes it
    // before deleting it (windows clear their manager as they go). Interface thread.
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

        using CEntry = std::pair<IButton*, CButtonFocusCommand*>;

        static void Unsubscribe(CEntry& entry);

        IButton* m_DefaultButton = nullptr;
        std::vector<CEntry> m_Buttons;
    };
} // namespace Pellam::GUI
