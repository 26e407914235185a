/*
 * Keeps a list of registered buttons and moves the default mark between them as their focus
 * changes. Each registration subscribes a focus command that calls SetDefaultButton, and for a
 * button that is also a CWidgetRoot a deleted command that calls OnButtonDeleted. Removal,
 * deletion and Clear all take the entry out of the list first and then end its subscriptions
 * through Unsubscribe.
 */
#include "Pellam/GUI/CDefaultButtonManager.h"

#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/IButton.h"

#include <algorithm>

namespace Pellam::GUI
{
    CDefaultButtonManager::~CDefaultButtonManager()
    {
        // The subscribed commands hold a reference to this manager, so they must be off the events
        // before it goes.
        Clear();
    }

    void CDefaultButtonManager::AddButton(IButton& button)
    {
        // The cast finds the widget part while the button is whole; a button without one gets no
        // deleted command and must be removed by its owner before it dies.
        CEntry entry{&button, new CButtonFocusCommand(*this, button), dynamic_cast<CWidgetRoot*>(&button), nullptr};
        button.GetFocusChangedEvent().AddListener(entry.m_FocusCommand);
        if (entry.m_Root != nullptr)
        {
            entry.m_DeletedCommand = new CButtonDeletedCommand(*this, *entry.m_Root);
            entry.m_Root->GetDeletedEvent().AddListener(entry.m_DeletedCommand);
        }
        m_Buttons.push_back(entry);
    }

    void CDefaultButtonManager::Unsubscribe(CEntry& entry)
    {
        // Through the widget part when there is one: it is whole even while the button is being deleted.
        Core::IEventProvider& focusEvent =
            entry.m_Root != nullptr ? entry.m_Root->GetFocusChangedEvent() : entry.m_Button->GetFocusChangedEvent();
        Core::ICommand* focusCommand = entry.m_FocusCommand;
        focusEvent.RemoveListener(focusCommand, true);
        entry.m_FocusCommand = nullptr;
        if (entry.m_Root != nullptr)
        {
            Core::ICommand* deletedCommand = entry.m_DeletedCommand;
            entry.m_Root->GetDeletedEvent().RemoveListener(deletedCommand, true);
            entry.m_DeletedCommand = nullptr;
        }
    }

    void CDefaultButtonManager::RemoveButton(IButton* button)
    {
        const auto found = std::find_if(m_Buttons.begin(), m_Buttons.end(),
                                        [button](const CEntry& entry) { return entry.m_Button == button; });
        if (found == m_Buttons.end())
            return;
        // Copied because erasing invalidates the iterator, and Unsubscribe still needs the
        // commands.
        CEntry entry = *found;
        m_Buttons.erase(found);
        Unsubscribe(entry);
        // The default is dropped even when a second registration of the same button stays in the
        // list.
        if (m_DefaultButton == button)
            m_DefaultButton = nullptr;
    }

    void CDefaultButtonManager::OnButtonDeleted(CWidgetRoot& root)
    {
        // Every registration of the button goes; the deleted command running now among them.
        std::vector<CEntry> gone;
        for (auto entry = m_Buttons.begin(); entry != m_Buttons.end();)
        {
            if (entry->m_Root == &root)
            {
                gone.push_back(*entry);
                entry = m_Buttons.erase(entry);
            }
            else
                ++entry;
        }
        // Unsubscribing waits until the list is settled, so nothing it sets off can disturb the
        // loop above.
        for (CEntry& entry : gone)
        {
            if (m_DefaultButton == entry.m_Button)
                m_DefaultButton = nullptr;
            Unsubscribe(entry);
        }
    }

    void CDefaultButtonManager::SetDefaultButton(IButton* button)
    {
        if (button != nullptr)
        {
            const bool registered = std::any_of(m_Buttons.begin(), m_Buttons.end(),
                                                [button](const CEntry& entry) { return entry.m_Button == button; });
            if (!registered)
                AddButton(*button);
            // When the button is the default already, previous is the same button: it is told
            // false and then true.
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
        // Swapped out so that the manager is already empty while the subscriptions end. The
        // buttons aren't told that the default is gone.
        buttons.swap(m_Buttons);
        for (CEntry& entry : buttons)
            Unsubscribe(entry);
        m_DefaultButton = nullptr;
    }
} // namespace Pellam::GUI
