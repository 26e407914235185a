#pragma once

#include "Pellam/Core/IntegerConversions.h"

namespace Pellam::Graphics
{
    using Core::RoundToInt;
    using Core::TruncateToInt;
} // namespace Pellam::Graphics
