#pragma once

#include "Pellam/Core/C2DSize.h"

namespace Pellam::Core
{
    class IEventProvider;

    // Something on screen whose size its owner follows: an editor, a window's content.
    class IConst2DSize
    {
    public:
        virtual C2DSize GetSize() const = 0;
        // Notified after each change of the size.
        virtual IEventProvider& GetSizeChangedEvent() = 0;
        virtual ~IConst2DSize() = default;
    };
} // namespace Pellam::Core
