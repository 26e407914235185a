#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"

#include <memory>
#include <mutex>

namespace Pellam::Core
{
    class ICapture;
    class IEventProvider;
} // namespace Pellam::Core

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel::Objects
{
    class IConstAction;
}

namespace Pellam::AppEngine
{
    // Runs an action each time its event fires: only while its condition (when it has one) is not 0, held back
    // while paused (any number of held runs become one run on resume), and optionally later through the model's
    // thread invoker. While the user holds the GUI, a run keeps one more capture level until the action is done,
    // so that what the action changes belongs to the user's gesture. Event, action, condition, invoker and GUI
    // capture are borrowed.
    class CActionTrigger : public virtual DataModel::IDisconnectAndPause, public virtual Core::ICommand
    {
    public:
        CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* guiCapture);
        CActionTrigger(const CActionTrigger&) = delete;
        CActionTrigger& operator=(const CActionTrigger&) = delete;
        ~CActionTrigger() override;

        void SetEventProvider(Core::IEventProvider* event);
        void SetAction(DataModel::Objects::IConstAction* action);
        void SetCondition(const DataModel::IConstCaptureParam* condition) { m_condition = condition; }
        void SetAsync(bool async) { m_async = async; }
        bool IsAsync() const { return m_async; }
        bool IsPaused() const { return m_paused; }
        bool HasCondition() const { return m_condition != nullptr; }
        DataModel::Objects::IConstAction* GetAction() const { return m_action; }

        // Also cancels runs still queued on the invoker and gives back the capture levels they hold.
        void Disconnect() override;
        void Pause(bool paused) override;
        void Execute() override;

    private:
        // Shared with the runs queued on the invoker, which may outlive the trigger.
        struct CLife
        {
            std::recursive_mutex m_lock;
            bool m_alive = true;
        };
        class CDeferredRun;

        void RunAction();
        void ReleaseOneLevel();
        void CancelQueuedRuns();

        Core::IEventProvider* m_event = nullptr;
        DataModel::Objects::IConstAction* m_action = nullptr;
        bool m_paused = false;
        bool m_pending = false;
        bool m_async = false;
        System::IThreadInvoker* m_invoker;
        const DataModel::IConstCaptureParam* m_condition = nullptr;
        Core::ICapture* m_guiCapture;
        int m_heldCaptures = 0;
        std::shared_ptr<CLife> m_life;
    };
} // namespace Pellam::AppEngine
