#pragma once

namespace Pellam::System
{
    // Work that another thread carries out once it has been triggered. Trigger is safe on the audio thread.
    class IWorkerTask
    {
    public:
        virtual void Trigger() = 0;
        virtual ~IWorkerTask() = default;
    };
} // namespace Pellam::System
