#pragma once

namespace Pellam::Core
{
    // An observer that can be told to read what it observes again, without waiting for its next notification.
    class IUpdate
    {
    public:
        virtual void Update() = 0;
        virtual ~IUpdate() = default;
    };
} // namespace Pellam::Core
