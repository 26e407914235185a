#pragma once

#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Core
{
    class IConstEnable
    {
    public:
        virtual bool IsEnabled() const = 0;
        virtual IEventProvider& GetEnabledChangedEvent() = 0;
        virtual ~IConstEnable() = default;
    };
} // namespace Pellam::Core
