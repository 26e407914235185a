#pragma once

#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Core/TIArgCommand.h"

namespace Pellam::Core
{
    // One event that re-broadcasts two others: whatever either source notifies reaches this event's listeners.
    // Both sources must outlive the mux; it stops listening to them when it is destroyed.
    template <class Arg> class TArgEventProviderMux : public TArgEventProvider<Arg>
    {
    public:
        TArgEventProviderMux(TIArgEventProvider<Arg>& first, TIArgEventProvider<Arg>& second)
            : m_forward(*this), m_first(&first), m_second(&second)
        {
            m_first->AddListener(m_forward);
            m_second->AddListener(m_forward);
        }

        TArgEventProviderMux(const TArgEventProviderMux&) = delete;
        TArgEventProviderMux& operator=(const TArgEventProviderMux&) = delete;

        ~TArgEventProviderMux() override
        {
            m_second->RemoveListener(m_forward);
            m_first->RemoveListener(m_forward);
        }

    private:
        class CForward : public virtual TIArgCommand<Arg>
        {
        public:
            explicit CForward(const TArgEventProviderMux& owner) : m_owner(owner) {}
            void Execute(Arg argument) override { m_owner.Notify(argument); }

        private:
            const TArgEventProviderMux& m_owner;
        };

        CForward m_forward;
        TIArgEventProvider<Arg>* m_first;
        TIArgEventProvider<Arg>* m_second;
    };
} // namespace Pellam::Core
