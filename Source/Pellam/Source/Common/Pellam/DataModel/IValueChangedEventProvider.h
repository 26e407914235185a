#pragma once

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Core
{
    // Anything whose value can be observed, whatever the value's type: groups and exposures reach the event
    // through this side without knowing the value.
    class IValueChangedEventProvider
    {
    public:
        virtual IEventProvider& GetValueChangedEvent() = 0;
        virtual ~IValueChangedEventProvider() = default;
    };
} // namespace Pellam::Core

PELLAM_DECLARE_TYPE_INFO(::Pellam::Core::IValueChangedEventProvider);
