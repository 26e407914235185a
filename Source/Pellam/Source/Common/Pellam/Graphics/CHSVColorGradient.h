#pragma once

#include "Pellam/Core/CColor.h"

// Colours as hue (sector units 0 to below 6: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta), saturation
// (0 to 1) and value (0 to 255, the unit of the colour bytes).
namespace Pellam::Graphics
{
    void RGBToHSV(const Core::CColor& color, double& hue, double& saturation, double& value);
    // Components clamped to 0..255 and truncated; a hue outside 0 to below 6 (NaN among them) leaves the output as
    // it was.
    void HSVToRGB(double hue, double saturation, double value, Core::CColor& color);
    // The same formulas without the conversion to bytes: components in the unit of the value.
    void HSVToNormalizedRGB(double hue, double saturation, double value, double rgb[3]);

    // A gradient between two colours interpolated in HSV, so that red to green passes through yellow. The hue does
    // not wrap around. Positions outside 0 to 1 extrapolate; the components are clamped.
    class CHSVColorGradient
    {
    public:
        CHSVColorGradient() = default;

        void SetStartColor(const Core::CColor& color);
        void SetEndColor(const Core::CColor& color);
        // 0 the start, 1 the end; writes the colour and returns it.
        Core::CColor& GetColorAt(double position, Core::CColor& color) const;
        // Components 0 to 1.
        double* GetNormalizedColorAt(double position, double rgb[3]) const;

    private:
        struct CHSV
        {
            double m_Hue;
            double m_Saturation;
            double m_Value;
        };

        CHSV Interpolate(double position) const;

        // Black to white.
        CHSV m_Start{0, 0, 0};
        CHSV m_End{0, 0, 255};
    };
} // namespace Pellam::Graphics
