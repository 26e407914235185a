#pragma once

#include "Pellam/Core/IConstEnable.h"

namespace Pellam::Core
{
    class IEnable : public virtual IConstEnable
    {
    public:
        virtual void SetEnabled(bool enabled) = 0;
    };
} // namespace Pellam::Core
