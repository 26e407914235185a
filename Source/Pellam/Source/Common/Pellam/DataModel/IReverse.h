#pragma once

#include "Pellam/Core/IEventProvider.h"

namespace Pellam::DataModel
{
    // The direction switch of links, connections and viewers: reversed, the maximum of one side meets the
    // minimum of the other.
    class IReverse
    {
    public:
        virtual void SetReverse(bool reverse) = 0;
        virtual bool IsReverse() const = 0;
        virtual Core::IEventProvider& GetReverseChangedEvent() = 0;
        virtual ~IReverse() = default;
    };
} // namespace Pellam::DataModel
