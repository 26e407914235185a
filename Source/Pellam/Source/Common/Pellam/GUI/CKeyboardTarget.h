#pragma once

#include "Pellam/GUI/IKeyboardTarget.h"

namespace Pellam::GUI
{
    // Forwards every call to its next target and answers its answer; without one it wants no key and answers
    // false.
    class CKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        // The next target is not owned.
        explicit CKeyboardTarget(IKeyboardTarget* next = nullptr) : m_Next(next) {}

        bool OnKeyDown(const IKeyEvent& event) override;
        bool OnKeyUp(const IKeyEvent& event) override;
        bool OnKeyChar(const IKeyEvent& event) override;
        bool WantsKey(const IKeyEvent& event) override;
        bool OnFocusGained(const IEvent& event) override;
        bool OnFocusLost(const IEvent& event) override;

        // A widget plugs its control in here; not owned, null for none.
        void SetNextTarget(IKeyboardTarget* next) { m_Next = next; }

    protected:
        IKeyboardTarget* GetNextTarget() const { return m_Next; }

    private:
        IKeyboardTarget* m_Next;
    };
} // namespace Pellam::GUI
