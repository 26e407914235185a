#include "Pellam/AppEngine/CActionTrigger.h"

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/System/IThreadInvoker.h"

#include <cmath>

namespace Pellam::AppEngine
{
    // The later half of an asynchronous run. It does nothing once the trigger is disconnected or gone.
    class CActionTrigger::CDeferredRun : public Core::ICommand
    {
    public:
        CDeferredRun(CActionTrigger* trigger, std::shared_ptr<CLife> life) : m_trigger(trigger), m_life(std::move(life))
        {}

        void Execute() override
        {
            const std::lock_guard<std::recursive_mutex> lock(m_life->m_lock);
            if (!m_life->m_alive)
                return;
            if (m_trigger->m_paused)
            {
                // The resumed run takes its own level: give back the one taken when this run was queued.
                m_trigger->m_pending = true;
                m_trigger->ReleaseOneLevel();
                return;
            }
            m_trigger->RunAction();
            m_trigger->ReleaseOneLevel();
        }

    private:
        CActionTrigger* m_trigger;
        std::shared_ptr<CLife> m_life;
    };

    CActionTrigger::CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* guiCapture)
        : m_invoker(invoker), m_guiCapture(guiCapture), m_life(std::make_shared<CLife>())
    {}

    CActionTrigger::~CActionTrigger()
    {
        Disconnect();
    }

    void CActionTrigger::SetEventProvider(Core::IEventProvider* event)
    {
        if (m_event != nullptr)
            m_event->RemoveListener(*this);
        m_event = event;
        if (m_event != nullptr)
            m_event->AddListener(*this);
    }

    void CActionTrigger::SetAction(DataModel::Objects::IConstAction* action)
    {
        m_action = action;
    }

    void CActionTrigger::CancelQueuedRuns()
    {
        const std::lock_guard<std::recursive_mutex> lock(m_life->m_lock);
        if (!m_life->m_alive)
            return;
        m_life->m_alive = false;
        while (m_heldCaptures > 0)
            ReleaseOneLevel();
    }

    void CActionTrigger::Disconnect()
    {
        SetEventProvider(nullptr);
        m_action = nullptr;
        CancelQueuedRuns();
        // A trigger reconnected later queues runs under a new flag.
        m_life = std::make_shared<CLife>();
    }

    void CActionTrigger::Pause(bool paused)
    {
        if (paused == m_paused)
            return;
        m_paused = paused;
        if (!m_paused && m_pending)
        {
            m_pending = false;
            Execute();
        }
    }

    void CActionTrigger::Execute()
    {
        if (m_paused)
        {
            m_pending = true;
            return;
        }
        if (m_guiCapture != nullptr && m_guiCapture->IsCaptured())
        {
            const std::lock_guard<std::recursive_mutex> lock(m_life->m_lock);
            ++m_heldCaptures;
            m_guiCapture->Capture();
        }
        if (m_async && m_invoker != nullptr)
        {
            m_invoker->AsyncInvoke(new CDeferredRun(this, m_life), 1);
            return;
        }
        if (m_paused)
        {
            m_pending = true;
            return;
        }
        RunAction();
        ReleaseOneLevel();
    }

    void CActionTrigger::RunAction()
    {
        if (m_action == nullptr)
            return;
        if (m_condition != nullptr)
        {
            const double value = m_condition->GetValue();
            // NaN is not a true condition.
            if (std::isnan(value) || value == 0.0)
                return;
        }
        m_action->Execute();
    }

    void CActionTrigger::ReleaseOneLevel()
    {
        if (m_guiCapture != nullptr && m_heldCaptures > 0)
        {
            --m_heldCaptures;
            m_guiCapture->Release();
        }
    }
} // namespace Pellam::AppEngine
