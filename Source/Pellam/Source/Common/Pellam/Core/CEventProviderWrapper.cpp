#include "Pellam/Core/CEventProviderWrapper.h"

namespace Pellam::Core
{
    CEventProviderWrapper::CEventProviderWrapper() : m_Source(nullptr), m_Forward(this, &CEventProviderWrapper::Notify)
    {}

    CEventProviderWrapper::~CEventProviderWrapper()
    {
        Disconnect();
        m_Source = nullptr;
    }

    void CEventProviderWrapper::SetSource(IEventProvider* source)
    {
        Disconnect();
        m_Source = source;
        Connect();
    }

    void CEventProviderWrapper::Connect()
    {
        if (m_Source != nullptr)
            m_Source->AddListener(m_Forward);
    }

    void CEventProviderWrapper::Disconnect()
    {
        if (m_Source != nullptr)
            m_Source->RemoveListener(m_Forward);
    }
} // namespace Pellam::Core
