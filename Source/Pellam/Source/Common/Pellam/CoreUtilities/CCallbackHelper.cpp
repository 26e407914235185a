/*
 * Adds the command to the provider's listeners on construction and takes it off on destruction.
 */
#include "Pellam/CoreUtilities/CCallbackHelper.h"

namespace Pellam::CoreUtilities
{
    CCallbackHelper::CCallbackHelper(Pellam::Core::IEventProvider& provider, Pellam::Core::ICommand* command)
        : m_Provider(&provider), m_Command(command)
    {
        m_Provider->AddListener(m_Command);
    }

    CCallbackHelper::~CCallbackHelper()
    {
        // Removal goes by reference, so a null command must be skipped.
        if (m_Command != nullptr)
            m_Provider->RemoveListener(*m_Command);
    }
} // namespace Pellam::CoreUtilities
