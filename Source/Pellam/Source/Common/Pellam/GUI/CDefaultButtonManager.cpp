#include "Pellam/GUI/CDefaultButtonManager.h"

#include "Pellam/GUI/IButton.h"

#include <algorithm>

namespace Pellam::GUI
{
    CDefaultButtonManager::~CDefaultButtonManager()
    {
        Clear();
    }

    void CDefaultButtonManager::AddButton(IButton& button)
    {
        auto* command = new CButtonFocusCommand(*this, button);
        button.GetFocusChangedEvent().AddListener(command);
        m_Buttons.emplace_back(&button, command);
    }

    void CDefaultButtonManager::Unsubscribe(CEntry& entry)
    {
        Core::ICommand* command = entry.second;
        entry.first->GetFocusChangedEvent().RemoveListener(command, true);
        entry.second = nullptr;
    }

    void CDefaultButtonManager::RemoveButton(IButton* button)
    {
        const auto found = std::find_if(m_Buttons.begin(), m_Buttons.end(),
                                        [button](const CEntry& entry) { return entry.first == button; });
        if (found == m_Buttons.end())
            return;
        Unsubscribe(*found);
        m_Buttons.erase(found);
        if (m_DefaultButton == button)
            m_DefaultButton = nullptr;
    }

    void CDefaultButtonManager::SetDefaultButton(IButton* button)
    {
        if (button != nullptr)
        {
            const bool registered = std::any_of(m_Buttons.begin(), m_Buttons.end(),
                                                [button](const CEntry& entry) { return entry.first == button; });
            if (!registered)
                AddButton(*button);
            IButton* previous = m_DefaultButton;
            // The new default is remembered first: a button told it lost the default may move the focus, which
            // comes back here.
            m_DefaultButton = button;
            if (previous != nullptr)
                previous->SetDefault(false);
            button->SetDefault(true);
        }
        m_DefaultButton = button;
    }

    void CDefaultButtonManager::Clear()
    {
        std::vector<CEntry> buttons;
        buttons.swap(m_Buttons);
        for (CEntry& entry : buttons)
            Unsubscribe(entry);
        m_DefaultButton = nullptr;
    }
} // namespace Pellam::GUI
