#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TConstCommand.h"
#include "Pellam/CoreUtilities/CCallbackHelper.h"

namespace Pellam::CoreUtilities
{
    // One event notified whenever either of two source events is (a capture's capture and release events as one
    // "capture state changed" event). The sources are borrowed and must outlive the mux.
    class CEventProviderMux : public Core::CEventProvider
    {
    public:
        CEventProviderMux(Core::IEventProvider& first, Core::IEventProvider& second)
            : m_Forward(this, &Core::INotify::Notify), m_First(first, &m_Forward), m_Second(second, &m_Forward)
        {}
        CEventProviderMux(const CEventProviderMux&) = delete;
        CEventProviderMux& operator=(const CEventProviderMux&) = delete;
        ~CEventProviderMux() override = default;

    private:
        Core::TConstCommand<Core::INotify> m_Forward;
        CCallbackHelper m_First;
        CCallbackHelper m_Second;
    };
} // namespace Pellam::CoreUtilities
