#pragma once

#include <cstdint>

namespace Pellam::Core::Align
{
    // Stored as 32-bit values, and read from skins and stored settings: a value outside the three named ones is
    // valid and means what its user says (layouts take it as the near edge).
    enum class EHAlign : std::int32_t
    {
        Left = 0,
        Center = 1,
        Right = 2,
    };

    enum class EVAlign : std::int32_t
    {
        Top = 0,
        Center = 1,
        Bottom = 2,
    };
} // namespace Pellam::Core::Align
