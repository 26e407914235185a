#pragma once

#include "Pellam/DataModel/IDisconnect.h"

namespace Pellam::DataModel
{
    // A link or animation that can also be paused: while paused it ignores its source, and resuming brings the
    // destination back in step at once.
    class IDisconnectAndPause : public virtual Core::IDisconnect
    {
    public:
        virtual void Pause(bool paused) = 0;
    };
} // namespace Pellam::DataModel
