#pragma once

namespace Pellam::Core
{
    // An observer that can let go of what it observes: after Disconnect nothing it listened to calls it back.
    class IDisconnect
    {
    public:
        virtual void Disconnect() = 0;
        virtual ~IDisconnect() = default;
    };
} // namespace Pellam::Core
