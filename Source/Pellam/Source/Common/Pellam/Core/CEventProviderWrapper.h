#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TConstCommand.h"

namespace Pellam::Core
{
    // An event whose listeners hear another event, the source, which can be swapped while they stay attached
    // to the wrapper (a selector of capture objects follows its selection this way).
    class CEventProviderWrapper : public CEventProvider
    {
    public:
        CEventProviderWrapper();
        ~CEventProviderWrapper() override;

        // Leaves the old source, then listens to the new one (none for null).
        void SetSource(IEventProvider* source);
        void Connect();
        void Disconnect();

    private:
        IEventProvider* m_Source;
        TConstCommand<CEventProviderWrapper> m_Forward;
    };
} // namespace Pellam::Core
