#pragma once

namespace Pellam::DataModel::Objects
{
    // True when a printf format holds literal text, "%%" and at most one conversion taking a double, with widths
    // and precisions of at most 511: any other conversion would read an argument that is not there, and a hostile
    // field could overflow the printf count or make the text grow without limit.
    bool IsSafeDoubleFormat(const char* format);

    // What a number is printed with when its own format is not safe.
    inline constexpr const char* kFallbackFormat = "%.2f";
} // namespace Pellam::DataModel::Objects
