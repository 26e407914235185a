#include "Pellam/System/CMTEventProvider.h"

#include "Pellam/Core/CAutoLock.h"

namespace Pellam::System
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::CEventProvider;
    using Pellam::Core::ICommand;

    void CMTEventProvider::AddListener(ICommand* listener)
    {
        CAutoLock lock(m_Lock);
        CEventProvider::AddListener(listener);
    }

    void CMTEventProvider::AddListener(ICommand& listener)
    {
        CAutoLock lock(m_Lock);
        CEventProvider::AddListener(listener);
    }

    void CMTEventProvider::RemoveListener(ICommand*& listener, bool destroy)
    {
        CAutoLock lock(m_Lock);
        CEventProvider::RemoveListener(listener, destroy);
    }

    void CMTEventProvider::RemoveListener(ICommand& listener)
    {
        CAutoLock lock(m_Lock);
        CEventProvider::RemoveListener(listener);
    }

    void CMTEventProvider::Notify() const
    {
        CAutoLock lock(m_Lock);
        CEventProvider::Notify();
    }

    void CMTEventProvider::SetEnabled(bool enabled)
    {
        CAutoLock lock(m_Lock);
        CEventProvider::SetEnabled(enabled);
    }

    bool CMTEventProvider::IsEnabled() const
    {
        CAutoLock lock(m_Lock);
        return CEventProvider::IsEnabled();
    }

    bool CMTEventProvider::HasListeners() const
    {
        CAutoLock lock(m_Lock);
        return CEventProvider::HasListeners();
    }
} // namespace Pellam::System
