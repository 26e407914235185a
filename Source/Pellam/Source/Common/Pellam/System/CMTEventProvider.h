#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/System/CCriticalSection.h"

namespace Pellam::System
{
    // The event shared between threads. Every operation holds the provider's own recursive lock for its whole
    // duration, listener calls included: a listener may add, remove or notify on the same provider, while any
    // other thread waits until the notification is over. Listeners still run on the notifying thread.
    class CMTEventProvider : public Pellam::Core::CEventProvider
    {
    public:
        CMTEventProvider() = default;

        void AddListener(Pellam::Core::ICommand* listener) override;
        void AddListener(Pellam::Core::ICommand& listener) override;
        void RemoveListener(Pellam::Core::ICommand*& listener, bool destroy) override;
        void RemoveListener(Pellam::Core::ICommand& listener) override;
        void Notify() const override;

        // The provider's flags, read and changed under the same lock.
        void SetEnabled(bool enabled);
        bool IsEnabled() const;
        bool HasListeners() const;

    private:
        mutable CCriticalSection m_Lock;
    };
} // namespace Pellam::System
