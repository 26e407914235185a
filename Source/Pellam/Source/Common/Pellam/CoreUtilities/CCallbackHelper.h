#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"

namespace Pellam::CoreUtilities
{
    // Ties one subscription to its own lifetime: listens from construction to destruction. Neither the
    // provider nor the command is owned; the provider must outlive the helper.
    class CCallbackHelper
    {
    public:
        CCallbackHelper(Pellam::Core::IEventProvider& provider, Pellam::Core::ICommand* command);
        ~CCallbackHelper();

        CCallbackHelper(const CCallbackHelper&) = delete;
        CCallbackHelper& operator=(const CCallbackHelper&) = delete;

    private:
        Pellam::Core::IEventProvider* m_Provider;
        Pellam::Core::ICommand* m_Command;
    };
} // namespace Pellam::CoreUtilities
