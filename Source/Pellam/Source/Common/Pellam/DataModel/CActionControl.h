#pragma once

#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IConstEnable.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Objects
{
    // What a widget holds to follow one action: its enabled state and description, forwarded as the control's own
    // events. It never owns the action. The capture part is the pressed state of the owning widget, the control
    // itself never reads it. Interface thread only; a listener may disconnect the control while it is notified.
    class CActionControl : public Core::CCapture,
                           public virtual Core::TIConnect<const IConstAction>,
                           public virtual Core::IConstEnable,
                           public virtual Core::IDisconnect
    {
    public:
        explicit CActionControl(const IConstAction* action = nullptr);
        CActionControl(const CActionControl&) = delete;
        CActionControl& operator=(const CActionControl&) = delete;
        ~CActionControl() override;

        // False without an action.
        bool IsEnabled() const override;
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }
        // Null only lets go of the action and notifies nothing, so a widget keeps what it was last told.
        void Connect(const IConstAction* action) override;
        void Disconnect() override;

        const IConstAction* GetAction() const { return m_Action; }
        Core::IEventProvider& GetActionChangedEvent() { return m_ActionChangedEvent; }
        Core::IEventProvider& GetInfoChangedEvent() { return m_InfoChangedEvent; }

    private:
        void Unlisten();
        void OnActionEnabledChanged() { m_EnabledChangedEvent.Notify(); }
        void OnActionInfoChanged() { m_InfoChangedEvent.Notify(); }

        Core::TCommand<CActionControl> m_EnabledListener;
        Core::TCommand<CActionControl> m_InfoListener;
        // The action's events are observed, never changed, through this pointer.
        IConstAction* m_Action = nullptr;
        Core::CEventProvider m_ActionChangedEvent;
        Core::CEventProvider m_EnabledChangedEvent;
        Core::CEventProvider m_InfoChangedEvent;
    };
} // namespace Pellam::DataModel::Objects
