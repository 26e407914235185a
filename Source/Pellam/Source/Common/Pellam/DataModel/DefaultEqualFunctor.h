#pragma once

namespace Pellam::Core
{
    // The equality of a value's own operator ==, for values whose stores are compared plainly.
    template <class T> struct DefaultEqualFunctor
    {
        bool operator()(const T& stored, const T& candidate) const { return stored == candidate; }
    };
} // namespace Pellam::Core
