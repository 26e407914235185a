#pragma once

namespace Pellam::Core
{
    class INotify
    {
    public:
        virtual void Notify() const = 0;
        virtual ~INotify() = default;
    };
} // namespace Pellam::Core
