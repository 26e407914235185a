#pragma once

#include "Pellam/Core/IConstCapture.h"

namespace Pellam::Core
{
    class ICapture : public virtual IConstCapture
    {
    public:
        virtual void Capture() = 0;
        virtual void Release() = 0;
    };
} // namespace Pellam::Core
