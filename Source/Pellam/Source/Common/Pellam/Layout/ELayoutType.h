#pragma once

#include <cstdint>

namespace Pellam::Layout
{
    // How a group lines up its children; stored as a 32-bit value.
    enum class ELayoutType : std::int32_t
    {
        Row = 0,
        Column = 1,
        LayerStack = 2,
    };

    // The labels under which the type is offered as a parameter, in value order.
    inline constexpr const char* kLayoutTypeLabels = "horizontal;vertical;stack";
} // namespace Pellam::Layout
