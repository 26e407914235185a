#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CActionInfo.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/System/IThreadInvoker.h"

namespace Pellam::DataModel::Objects
{
    // A member function of an object shown as an action that runs later, on the invoker's thread: a click that
    // opens a menu or a modal window returns before the window runs its own event loop. The action is running
    // from Execute until its deferred call has returned. When a user gesture holds the skin (the capture is
    // captured) at Execute, the wrapper takes one more hold and gives it back once the deferred call has run, so
    // the gesture is not seen as ended before its command did its work.
    //
    // Execute is called on the invoker's thread, like the completion; the wrapper keeps no lock. Each Execute
    // hands the invoker a step of its own: an invoker that drops the step unrun (its view went away) still ends
    // the run and gives the hold back. The object, the invoker and the capture are borrowed; the capture must
    // outlive the wrapper.
    template <class T> class TConstAsyncActionWrapper : public virtual IConstAction, public virtual Core::ICommand
    {
    public:
        using ActionMember = void (T::*)();
        using EnabledGetter = bool (T::*)() const;
        using EnabledEventGetter = Core::IEventProvider& (T::*)();

        TConstAsyncActionWrapper(System::IThreadInvoker* invoker, T* object, ActionMember action,
                                 EnabledGetter enabledGetter = nullptr, EnabledEventGetter enabledEventGetter = nullptr,
                                 Core::ICapture* skinCapture = nullptr)
            : m_Invoker(invoker), m_Object(object), m_Command(object, action), m_EnabledGetter(enabledGetter),
              m_EnabledEventGetter(enabledEventGetter),
              m_EnabledListener(this, &TConstAsyncActionWrapper::OnObjectEnabledChanged), m_SkinCapture(skinCapture)
        {
            if (m_Object != nullptr && m_EnabledEventGetter != nullptr)
                (m_Object->*m_EnabledEventGetter)().AddListener(m_EnabledListener);
        }

        TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
        TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;

        ~TConstAsyncActionWrapper() override
        {
            if (m_Object != nullptr && m_EnabledEventGetter != nullptr)
                (m_Object->*m_EnabledEventGetter)().RemoveListener(m_EnabledListener);
            // Steps still queued run nothing once the wrapper is gone; the holds they carry go back now.
            while (m_Pending != nullptr)
            {
                CCompletionStep* step = m_Pending;
                Unlink(step);
                step->m_Owner = nullptr;
                if (step->m_Holds && m_SkinCapture != nullptr)
                    m_SkinCapture->Release();
            }
        }

        bool IsEnabled() const override
        {
            if (m_Object != nullptr && m_EnabledGetter != nullptr)
                return (m_Object->*m_EnabledGetter)();
            return m_Enabled;
        }

        Core::IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }
        bool IsRunning() const override { return m_RunningCount != 0; }
        Core::IEventProvider& GetRunningChangedEvent() override { return m_RunningChangedEvent; }
        const IConstActionInfo& GetInfo() const override { return m_Info; }
        CActionInfo& GetWritableInfo() { return m_Info; }

        void Execute() override
        {
            if (m_RunningCount++ == 0)
                m_RunningChangedEvent.Notify();
            const bool holds = m_SkinCapture != nullptr && m_SkinCapture->IsCaptured();
            if (holds)
            {
                ++m_HeldCaptures;
                m_SkinCapture->Capture();
            }
            auto* step = new CCompletionStep(this, holds);
            if (m_Invoker == nullptr)
            {
                step->Execute();
                delete step;
                return;
            }
            // The invoker owns the step from here: it runs it and deletes it, or deletes it unrun.
            m_Invoker->AsyncInvoke(step, 1);
        }

        int GetHeldCaptures() const { return m_HeldCaptures; }

    protected:
        // Called at the end of each completion, before and after the hold is given back.
        virtual void OnCompleted() {}
        virtual void OnReleased() {}

    private:
        class CCompletionStep : public Core::ICommand
        {
        public:
            CCompletionStep(TConstAsyncActionWrapper* owner, bool holds) : m_Owner(owner), m_Holds(holds)
            {
                owner->Link(this);
            }
            CCompletionStep(const CCompletionStep&) = delete;
            CCompletionStep& operator=(const CCompletionStep&) = delete;

            ~CCompletionStep() override
            {
                if (m_Owner != nullptr)
                    m_Owner->Complete(this, false);
            }

            void Execute() override
            {
                if (m_Owner != nullptr)
                    m_Owner->Complete(this, true);
            }

            TConstAsyncActionWrapper* m_Owner;
            bool m_Holds;
            CCompletionStep* m_Previous = nullptr;
            CCompletionStep* m_Next = nullptr;
        };

        void Link(CCompletionStep* step)
        {
            step->m_Next = m_Pending;
            if (m_Pending != nullptr)
                m_Pending->m_Previous = step;
            m_Pending = step;
        }

        void Unlink(CCompletionStep* step)
        {
            if (step->m_Previous != nullptr)
                step->m_Previous->m_Next = step->m_Next;
            else
                m_Pending = step->m_Next;
            if (step->m_Next != nullptr)
                step->m_Next->m_Previous = step->m_Previous;
            step->m_Previous = step->m_Next = nullptr;
        }

        // A dropped step skips the call but still ends the run and gives its hold back.
        void Complete(CCompletionStep* step, bool run)
        {
            Unlink(step);
            step->m_Owner = nullptr;
            if (run)
                m_Command.Execute();
            if (--m_RunningCount == 0)
                m_RunningChangedEvent.Notify();
            OnCompleted();
            if (step->m_Holds && m_SkinCapture != nullptr && m_HeldCaptures > 0)
            {
                --m_HeldCaptures;
                m_SkinCapture->Release();
            }
            OnReleased();
        }

        void OnObjectEnabledChanged() { m_EnabledChangedEvent.Notify(); }

        CActionInfo m_Info;
        System::IThreadInvoker* m_Invoker;
        T* m_Object;
        Core::TCommand<T> m_Command;
        EnabledGetter m_EnabledGetter;
        EnabledEventGetter m_EnabledEventGetter;
        Core::CEventProvider m_EnabledChangedEvent;
        Core::CEventProvider m_RunningChangedEvent;
        Core::TCommand<TConstAsyncActionWrapper> m_EnabledListener;
        int m_RunningCount = 0;
        bool m_Enabled = true;
        Core::ICapture* m_SkinCapture;
        int m_HeldCaptures = 0;
        CCompletionStep* m_Pending = nullptr;
    };
} // namespace Pellam::DataModel::Objects
