#pragma once

namespace Pellam::Core
{
    class IDirty
    {
    public:
        virtual bool IsDirty() const = 0;
        virtual void SetClean() = 0;
        virtual void SetDirty() = 0;
        virtual ~IDirty() = default;
    };
} // namespace Pellam::Core
