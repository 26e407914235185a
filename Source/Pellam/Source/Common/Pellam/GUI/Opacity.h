#pragma once

namespace Pellam::GUI
{
    // An opacity as widgets and windows keep it: clamped to 0..1. NaN is no opacity at all: false, and the caller
    // changes nothing.
    inline bool ClampOpacity(float value, float& clamped)
    {
        if (!(value == value))
            return false;
        clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return true;
    }
} // namespace Pellam::GUI
