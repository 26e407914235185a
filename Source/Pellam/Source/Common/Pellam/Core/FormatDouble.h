#pragma once

#include "Pellam/Core/CCharString.h"

#include <cstdint>

namespace Pellam::Core
{
    // The value's text in the "C" locale with 20 significant digits (20 digits after the point when fixed).
    // out is left unchanged if the value cannot be written.
    void FormatDouble(const double& value, CCharString& out, bool shrink, bool fixed);

    // The last four characters of n's decimal text packed big-endian, '0' filling the high bytes of a shorter
    // text: 7 gives '0007', 123456 gives '3456'.
    std::uint32_t FourCharCodeFromNumber(int n);

    // The value's decimal text in the "C" locale (precision 14; flags bit 0: fixed notation, the same for an
    // integer). out is left unchanged if the value cannot be written.
    void ToDecimalText(const unsigned& value, CCharString& out, bool shrink, int flags);
} // namespace Pellam::Core
