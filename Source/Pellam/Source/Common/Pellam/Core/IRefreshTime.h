#pragma once

namespace Pellam::Core
{
    // Objects driven by a timer whose period the owner may change.
    class IRefreshTime
    {
    public:
        virtual void SetRefreshTime(int ms) = 0;
        virtual int GetRefreshTime() = 0;
        virtual ~IRefreshTime() = default;
    };
} // namespace Pellam::Core
