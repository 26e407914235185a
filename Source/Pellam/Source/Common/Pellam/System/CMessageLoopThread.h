#pragma once

#include "Pellam/System/CMessageLoop.h"

namespace Pellam::System
{
    // The class of the process-wide shared loop (held through TSingletonInstance): running from construction
    // to destruction.
    class CMessageLoopThread : public CMessageLoop
    {
    public:
        CMessageLoopThread();
        // Joins the loop thread before anything of the object goes.
        ~CMessageLoopThread() override;
    };
} // namespace Pellam::System
