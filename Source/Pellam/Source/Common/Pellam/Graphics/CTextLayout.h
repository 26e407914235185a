#pragma once

#include <cstdint>

namespace Pellam::Graphics
{
    // How a text sits in its box. Drawing and measuring treat every text as one line, whatever the flags.
    struct CTextLayout
    {
        enum : std::int32_t
        {
            kSingleLine = 1 << 0,
            kWordBreak = 1 << 1,
        };

        std::int32_t m_Flags = kSingleLine;
        // 0 top, 1 centre, 2 bottom.
        std::int32_t m_VerticalAlignment = 1;
        // 0 left, 1 centre, 2 right.
        std::int32_t m_HorizontalAlignment = 1;
        // Degrees, counter-clockwise on screen.
        double m_Angle = 0;
    };
} // namespace Pellam::Graphics
