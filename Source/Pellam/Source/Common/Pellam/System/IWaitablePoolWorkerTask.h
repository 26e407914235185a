#pragma once

#include "Pellam/System/IPoolWorkerTask.h"

namespace Pellam::System
{
    class IWaitablePoolWorkerTask : public virtual IPoolWorkerTask
    {
    public:
        // Returns after the next completed run, or at once when a run completed since the last Wait.
        virtual void Wait() = 0;
    };
} // namespace Pellam::System
