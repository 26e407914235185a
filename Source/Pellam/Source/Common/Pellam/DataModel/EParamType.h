#pragma once

namespace Pellam::DataModel
{
    // How a parameter's values are constrained, shown and read. Stored and passed around as a plain int: any code
    // outside these four is a real parameter.
    enum EParamType : int
    {
        eParamTypeBoolean = 0,
        // Also enumerations.
        eParamTypeInteger = 1,
        eParamTypeReal = 2,
        // Two-state like a boolean; its change is the event (reset commands).
        eParamTypeTrigger = 3
    };

    namespace Objects
    {
        // Booleans and triggers snap to min or max (halfway and NaN give min), integers round to the nearest
        // integer with halves away from zero, every other type passes through. Nothing is clamped to the range.
        double ConstrainValueToType(double value, double min, double max, int type);
    } // namespace Objects
} // namespace Pellam::DataModel
