#include "Pellam/DataModel/CValueChangedEventProviderMTProxy.h"

namespace Pellam::DataModel
{
    CValueChangedEventProviderMTProxy::CValueChangedEventProviderMTProxy(Core::IValueChangedEventProvider& source,
                                                                         System::IThreadInvoker* notifyInvoker,
                                                                         System::IThreadInvoker* sourceInvoker)
        : m_event(source.GetValueChangedEvent(), notifyInvoker, *sourceInvoker)
    {}
} // namespace Pellam::DataModel
