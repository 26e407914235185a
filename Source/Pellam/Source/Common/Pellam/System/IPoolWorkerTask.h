#pragma once

#include "Pellam/System/IWorkerTask.h"

namespace Pellam::System
{
    class IPoolWorkerTask : public virtual IWorkerTask
    {
    public:
        // Runs the task on the calling thread when it was triggered and no worker has taken it yet; true when
        // it ran.
        virtual bool RunIfPending() = 0;
    };
} // namespace Pellam::System
