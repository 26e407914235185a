#pragma once

#include "Pellam/DataModel/CEventProviderMTProxy.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // The value-changed event of an object that belongs to another thread, re-fired on the notify invoker's
    // thread (or, without one, on the thread where the object fires it).
    class CValueChangedEventProviderMTProxy : public virtual Core::IValueChangedEventProvider
    {
    public:
        // Asks the object for its event here, then listens to it on the source's thread before it returns. The
        // object and both invokers are borrowed and must outlive the proxy; the source invoker must not be null.
        CValueChangedEventProviderMTProxy(Core::IValueChangedEventProvider& source,
                                          System::IThreadInvoker* notifyInvoker, System::IThreadInvoker* sourceInvoker);
        ~CValueChangedEventProviderMTProxy() override = default;

        CValueChangedEventProviderMTProxy(const CValueChangedEventProviderMTProxy&) = delete;
        CValueChangedEventProviderMTProxy& operator=(const CValueChangedEventProviderMTProxy&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_event; }

    private:
        CEventProviderMTProxy m_event;
    };
} // namespace Pellam::DataModel
