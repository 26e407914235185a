#pragma once

#include "Pellam/Core/IConst2DSize.h"

namespace Pellam::Core
{
    // A size that its owner may also set: graphics objects, layout cells, widgets.
    class I2DSize : public virtual IConst2DSize
    {
    public:
        virtual void SetSize(const C2DSize& size) = 0;
    };
} // namespace Pellam::Core
